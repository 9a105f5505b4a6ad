/*
 * Creates the object for the record at the file's current position and lets it load itself. The
 * first bytes decide the class, and the object's own Load reads what follows; an object that fails
 * to load is deleted here and does not reach the caller.
 */
#include "Lib3D/CAniObj.h"

#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/ParticleSystem.h"
#include "app/AppLog.h"
#include "game/BaseFile.h"

#include <new>

namespace
{

// A new object of a record type; null for a type without a class.
CAniObj* CreateForType(int type)
{
    switch (type)
    {
    case kObjTypeDListsOld:
        LogFailedCheck();
        return new (std::nothrow) CAniObjDLists();
    case kObjTypeDLists:
        return new (std::nothrow) CAniObjDLists();
    case kObjTypeAniOld94:
    case kObjTypeAniOld96:
        LogFailedCheck();
        return new (std::nothrow) AniObj_v4();
    case kObjTypeAni:
    case kObjTypeAniV101:
        return new (std::nothrow) AniObj_v4();
    case kObjTypeParticles:
        return new (std::nothrow) ParticleSystem();
    default:
        return nullptr;
    }
}

} // namespace

CAniObj* CAniObj::LoadObj(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short*,
                          short, short*, short, bool)
{
    if (!file)
        return nullptr;
    const int low = file->readChar() & 0xFF;
    // Tested before the second byte is read, so an empty record takes one byte of the file, not
    // two.
    if (low == kObjNoneMarker)
        return nullptr;
    const int high = file->readChar() & 0xFF;
    if (file->HasShortRead())
        return nullptr;
    // Low byte first: the bytes 0x61, 0x00 give 97, a display-list mesh.
    const int type = low | (high << 8);
    CAniObj* obj = CreateForType(type);
    if (!obj)
        return nullptr;
    // An old record keeps its own number: 93 stays 93 although it shares the class of 97.
    obj->SetRecordType(type);
    if (obj->Load(file, texRemap, texRemapCount, nullptr, 0, nullptr, 0, false) < 0)
    {
        delete obj;
        return nullptr;
    }
    return obj;
}
