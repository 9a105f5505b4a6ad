// The demo data's reward movie ("RewardsMenu.swf") as a screen movie: the
// three reward screens with every clip their screen classes and the reward
// state look up (the prize texts and cups, the car preview's single-car set
// with its "GarageScene", the track's minimap and picture, "btnBackEvent"),
// and the movie's own route between them: the prize screen's "btnContinue"
// opens the car screen when "_root.isCarWon" is "True", else the track screen
// when "_root.isTrackWon" is "True", else sends "LeaveRewardScreen"; the car
// screen's "btnContinue" goes on to the track screen or leaves the same way.
// The track screen's "btnBackEvent" is the screen class's own.
#pragma once

#include "ScreenMovieWriter.h"

namespace tools
{

ScreenMovie DemoRewardScreensMovie();

} // namespace tools
