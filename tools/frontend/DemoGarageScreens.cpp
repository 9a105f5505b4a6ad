// The car screens of the demo front end: the dealer, the garage with its car choice, the tuning, aftermarket
// and paint shop screens.
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

namespace tools
{

void AddDemoGarageScreens(ScreenMovie& movie)
{
    // Screens whose own clips are not written yet.
    for (const char* name : {"CarDealerMenu", "GarageMenu", "GarageCarSelectionMenu", "TunningMenu",
                             "BuyCarMenu", "AftermarketMenu", "AftermarketSubMenu", "PaintShopMenu"})
        DemoPlainScreen(movie, name);
}

} // namespace tools
