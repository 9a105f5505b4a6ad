#include "Lib3D/Shader/ShaderMgr.h"

#include "Lib3D/Shader/PresetFormat.h"
#include "Lib3D/Shader/Shader.h"
#include "app/AppLog.h"
#include "app/StoragePaths.h"
#include "game/BaseFile.h"
#include "game/IFileReadI.h"
#include "game/LZMAFile.h"

#include <new>

namespace
{
constexpr const char* kPresetFileName = "shaderSettings.bar";
} // namespace

ShaderMgr::ShaderMgr() = default;

ShaderMgr::~ShaderMgr() = default;

int ShaderMgr::InitShaders()
{
    return LoadShaders() < 0 ? -1 : 0;
}

int ShaderMgr::LoadShaders()
{
    char path[kAppPathSize];
    if (!GetAssetFilePath(path, sizeof(path), kPresetFileName))
    {
        appPrint("Cannot open %s", kPresetFileName);
        return -1;
    }
    IFileReadI* reader = IFileReadI::Open(path);
    if (!reader)
    {
        appPrint("Cannot open %s", path);
        return -1;
    }
    LZMAFile* file = LZMAFile::Attach(reader);
    if (!file)
    {
        appPrint("%s: shorter than the %u-byte header of a packed record", kPresetFileName, LZMAFile::kHeaderSize);
        return -1;
    }
    const int result = LoadShaders(*file);
    LZMAFile::Close(file);
    return result;
}

int ShaderMgr::LoadShaders(BaseFile& file)
{
    const int count = file.readInt();
    if (file.HasShortRead())
    {
        appPrint("%s: no preset count (the packed data is damaged or ends before it)", kPresetFileName);
        return -2;
    }
    if (count < 1 || count > presetfile::kMaxPresets)
    {
        appPrint("%s: bad preset count %d", kPresetFileName, count);
        return -1;
    }
    std::unique_ptr<Shader[]> shaders(new (std::nothrow) Shader[count]);
    if (!shaders)
        return -1;
    for (int i = 0; i < count; ++i)
    {
        if (!shaders[i].Load(file, i))
        {
            appPrint("%s: preset %d is truncated or malformed", kPresetFileName, i);
            return -2;
        }
    }
    m_pShaders = std::move(shaders);
    m_nShaders = count;
    ForgetCurrentShader();
    return 0;
}

void ShaderMgr::SetShader(int i)
{
    if (i < 0 || i >= m_nShaders)
    {
        LogFailedCheck();
        if (m_nShaders < 1)
            return;
        i = 0;
    }
    Shader* shader = &m_pShaders[i];
    if (shader == m_pCurrent)
        return;
    m_pCurrent = shader;
    m_nCurrent = i;
    shader->SetIndex(i);
    shader->Set();
}

Shader* ShaderMgr::GetShader(int i)
{
    if (i < 0 || i >= m_nShaders)
    {
        LogFailedCheck();
        return m_nShaders > 0 ? &m_pShaders[0] : nullptr;
    }
    return &m_pShaders[i];
}

int ShaderMgr::ValidateShader(int i) const
{
    return (i >= 0 && i < m_nShaders) ? i : 0;
}

void ShaderMgr::ForgetCurrentShader()
{
    m_nCurrent = -1;
    m_pCurrent = nullptr;
}
