// The shared, read-only 3D object loaded once from a ".ba5" record: a static
// display-list mesh (CAniObjDLists), an animated skinned mesh (AniObj_v4) or a
// particle system (ParticleSystem). Drawn instances hold a CAniMgr each.
#pragma once

#include <cstdint>

class BaseFile;

// Record types: the little-endian u16 at the start of a ".ba5" record.
constexpr int kObjTypeDListsOld = 93;   // loaded as 97 after a failed check
constexpr int kObjTypeAniOld94 = 94;    // loaded as 98 after a failed check
constexpr int kObjTypeParticles = 95;
constexpr int kObjTypeAniOld96 = 96;    // loaded as 98 after a failed check
constexpr int kObjTypeDLists = 97;
constexpr int kObjTypeAni = 98;
constexpr int kObjTypeAniUnused = 100;  // no class; LoadAni logs a failed check
constexpr int kObjTypeAniV101 = 101;
constexpr int kObjNoneMarker = 'X';     // first byte of a record with no object

class CAniObj
{
public:
    CAniObj() = default;
    virtual ~CAniObj() = default;
    CAniObj(const CAniObj&) = delete;
    CAniObj& operator=(const CAniObj&) = delete;

    // Reads the record after its type word. texRemap / texRemapCount: a
    // texture-id remapping table (every load of the game passes null and 0);
    // the other arguments are passed as 0. A result < 0 is failure: the object
    // is then deleted by the caller.
    virtual int Load(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a,
                     short aCount, short* b, short bCount, bool flag) = 0;
    virtual int LoadMinimal(BaseFile*) { return 0; }
    virtual int GetFrmCount(int anim) = 0;
    virtual int GetType() { return -1; }
    virtual int GetMeshGroupCount(int mesh) = 0;
    virtual int GetMeshGroupShader(int mesh, int group) = 0; // render-state preset
    virtual int GetMeshGroupVerts(int mesh, int group) = 0;
    virtual int GetMeshGroupFaces(int mesh, int group) = 0;
    virtual void UnbindObject() = 0;
    virtual void BindObject() = 0;

    // Reads the type word and creates the object of that type, then runs its
    // Load with the reader, the remapping table and zeros for the rest. Null
    // for a record starting with 'X' (no log), an unknown type, a short read or
    // a failed Load. The file stays open and owned by the caller.
    static CAniObj* LoadObj(BaseFile* file, unsigned short* texRemap, unsigned short texRemapCount, short* a,
                            short aCount, short* b, short bCount, bool flag);
    // Never called by the game: returns 0.
    static int LoadMinimalObj(BaseFile*) { return 0; }

    // The record type the object was read with (LoadObj sets it).
    int GetRecordType() const { return m_nRecordType; }
    void SetRecordType(int type) { m_nRecordType = type; }

    int m_nVtxFmt = 1;             // slot from Lib3D::RegisterVtxFmt; 1 before loading
    float m_center[3] = {};        // bounding-sphere centre, object space (cm)
    float m_fRadius = 0.f;         // bounding-sphere radius (cm)
    float m_bbox[8][3] = {};       // bounding-box corners, object space; zero before loading

protected:
    int m_nRecordType = -1; // type word of the record, -1 before loading
};
