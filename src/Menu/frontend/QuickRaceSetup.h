// What the quick-race screens share about the race set-up they write: the
// limits of laps and opponents, the defaults a game mode brings, the car
// set-up slot they show, the mode's title and the saving of the choices into
// the saved quick-race set-up (Game::m_nQR*) while the quick-race screen is
// stacked (Game::m_bHostSetup).
#pragma once

#include <string>

class Game;

namespace QuickRaceSetup
{
constexpr int kMaxLaps = 15;
constexpr int kModeTextBase = 68619; // + game mode 0..5: the mode's title
constexpr int kModes = 6;

struct ModeDefaults
{
    int opponents;
    int laps;
};

// Opponents and laps a mode starts with: race, drag and licence all
// DeviceConfig::s_MaxCars - 1 and 1 lap; knockout s_MaxCars - 1 and one lap
// per opponent; road rage 3 laps; time attack alone for 10 laps.
ModeDefaults DefaultsOf(int mode);
int MinLaps(int mode);      // 2 in time attack, else 1
int MinOpponents(int mode); // 1 in knockout, else 0
int MaxOpponents();         // DeviceConfig::s_MaxCars - 1, at least 0

// The car set-up slot the screens show: the network manager's local player
// when there is one and it names a slot, else 0 (the player).
int ShownSlot(const Game& game);

// Text 68619 + mode (UTF-8) for modes 0..5; empty for any other mode.
std::string ModeTitle(int mode);

// The track's name (string 0 of its texts); empty for no track or no texts.
std::string TrackName(int track);
// The track's length (Game::FormatDistanceInKM with 3 decimals, in the
// orange font tag with tag); empty for no track.
std::string TrackLength(int track, bool tag);

// The car's model name (string 1 of its text pack); empty outside the catalogue.
std::string CarModelName(int car);

// While Game::m_bHostSetup is set: mode, opponents and laps of the race
// set-up into the saved quick-race set-up.
void SaveModeChoices(Game& game);
} // namespace QuickRaceSetup

class CarRenderingMenu;

namespace QuickRaceSetup
{
// The time-attack and ghost screens' focus: "CarName" gets the name of the
// car in set-up slot 0 (the model alone, or brand and model with withBrand),
// "txtRaceMode" the mode's title, the active profile's active car goes into
// the preview (no preview without one) and Game::m_nTrackIndex becomes the
// selected track (when it is one).
void ShowModeCar(CarRenderingMenu& screen, bool withBrand);
} // namespace QuickRaceSetup
