/*
 * Picks the manager class from the type the object reports, creates it without throwing and
 * initialises it, so a caller gets either a ready manager or null.
 */
#include "Lib3D/CAniMgr.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CAniMgrDLists.h"
#include "Lib3D/CAniObj.h"
#include "Lib3D/CAniObjDLists.h"
#include "app/AppLog.h"

#include <new>

CAniMgr* CAniMgr::LoadAni(CAniObj* obj)
{
    if (!obj)
        return nullptr;
    CAniMgr* mgr = nullptr;
    switch (obj->GetType())
    {
    case kObjTypeDListsOld:
        LogFailedCheck();
        [[fallthrough]];
    case kObjTypeDLists:
        // The downcast is unchecked: it relies on GetType giving 93 or 97 for nothing but a
        // CAniObjDLists.
        mgr = new (std::nothrow) CAniMgrDLists(static_cast<CAniObjDLists*>(obj));
        break;
    case kObjTypeAniOld94:
    case kObjTypeAniOld96:
        LogFailedCheck();
        [[fallthrough]];
    case kObjTypeAni:
    case kObjTypeAniV101:
        mgr = new (std::nothrow) AniMgr_v4(static_cast<AniObj_v4*>(obj));
        break;
    case kObjTypeAniUnused:
        LogFailedCheck();
        return nullptr;
    default:
        return nullptr;
    }
    // A failed allocation skips this test and comes out as null too.
    if (mgr && mgr->Init() < 0)
    {
        delete mgr;
        return nullptr;
    }
    return mgr;
}
