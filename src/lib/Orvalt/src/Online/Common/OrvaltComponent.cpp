/*
 * Keeps the user id as an owned copy and overwrites its characters before releasing them, on
 * replacement as well as on destruction.
 */
#include "lib/Orvalt/src/Online/Common/OrvaltComponent.h"

#include "lib/Orvalt/src/Online/Common/OrvaltWipe.h"
#include "lib/Orvalt/src/Online/Common/QV_API.h"

#include <cstring>

namespace
{
void Forget(char*& text)
{
    if (text)
        OrvaltWipe(text, std::strlen(text));
    delete[] text;
    text = nullptr;
}
} // namespace

OrvaltComponent::~OrvaltComponent()
{
    Forget(m_pUID);
}

void OrvaltComponent::SetUID(const char* uid)
{
    // The copy is made before the old id is wiped, so a caller may pass the pointer GetUID()
    // returned.
    char* copy = QV_API_STRNEW(uid);
    Forget(m_pUID);
    m_pUID = copy;
}
