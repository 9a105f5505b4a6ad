// Access to the two trail pools made at start (pool 0 the tyre marks of the car
// models, pool 1 the drawn racing line) and their set-up.
#pragma once

class CTrailManager;

constexpr int kTrailPoolCount = 2;
constexpr int kTyreMarkPool = 0;
constexpr int kRacingLinePool = 1;

// Pool i of g_pTrailManager; null while the pools do not exist. An index outside
// 0..1 is a failed check and gives null.
CTrailManager* libTrails(int i);

// Sets pool i up with the trails of its kind: pool 0 four tyre-mark trails of 60
// points (preset 8, texture 40921, width 30 cm, a point every 50 cm), pool 1 one
// racing-line trail of 80 points (preset 7, textures 40923 on both units, width
// 100 cm, a point every 512 cm). The main-menu loader calls it for each pool on
// the first start, once the texture library is indexed. The result of
// CTrailManager::Init: 1, or 0 when it fails (also when the pool does not exist).
int InitTrailPool(int i);
