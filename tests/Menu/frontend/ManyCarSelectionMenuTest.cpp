// The quick race's car carousel: the brand's order, the selection kept across
// the inspect screen, and the set-up "btnUse" writes.
#include "CarChoiceFixture.h"

#include "game/Game.h"
#include "network/NetworkManagerWLAN.h"

#include <vector>

namespace quickracetest
{
namespace
{

class CarChoiceScreenTest : public CarChoiceTest
{
protected:
    // The cars of the list, in its order.
    static std::vector<int> List()
    {
        std::vector<int> out;
        for (int i = 0; i < AbstractMenu::m_carListNum; ++i)
            out.push_back(AbstractMenu::m_carClassList[i]);
        return out;
    }
    // Sorts the cars given as the list; the order they end in.
    static std::vector<int> Sorted(std::vector<int> list)
    {
        AbstractMenu::m_carClassList = list.data();
        AbstractMenu::m_carListNum = static_cast<int>(list.size());
        ManyCarSelectionMenu::SortCarListByClasses();
        AbstractMenu::m_carClassList = nullptr;
        AbstractMenu::m_carListNum = 0;
        return list;
    }
};

TEST_F(CarChoiceScreenTest, TheBrandsCarsGoByClassThenSortKeyWithLockedCarsLast)
{
    for (int licence = 0; licence < 4; ++licence)
        missions.m_licenses[licence].m_nTestCount = 1; // no licence passed: only unlocked cars are open
    const int s = AddBrandCar(300, 3, 5, 7);
    const int c = AddBrandCar(301, 0, 5, 9);
    const int b = AddBrandCar(302, 1, 5, 3);
    const int c2 = AddBrandCar(303, 0, 5, 109); // key 9 as well: stays after c
    const int c0 = AddBrandCar(304, 0, 5, 2);
    const int lockedB = AddBrandCar(305, 1, 5, 0, false);
    const int lockedC = AddBrandCar(306, 0, 5, 5, false);
    const struct
    {
        std::vector<int> list;
        std::vector<int> sorted;
    } cases[] = {
        {{s, c, b}, {c, b, s}},
        {{s, c, b, c2, c0}, {c0, c, c2, b, s}},
        {{lockedB, s, lockedC, c, b}, {c, b, s, lockedC, lockedB}},
        {{s}, {s}},
        {{}, {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Sorted(k.list), k.sorted);

    AbstractMenu::m_nCrtBrandID = 5;
    Push("ManyCarSelectionMenu");
    EXPECT_EQ(List(), (std::vector<int>{c0, c, c2, b, s, lockedC, lockedB}));
    Pop();
    EXPECT_EQ(AbstractMenu::m_carClassList, nullptr); // released with the focus
}

TEST_F(CarChoiceScreenTest, TheInspectionKeepsCarAndColourAndLeavingKeepsTheSetUp)
{
    const int first = AddBrandCar(300, 0, 5, 1);
    const int second = AddBrandCar(301, 0, 5, 2);
    game->m_qrCarSetup.m_nCarIndex = 2; // the saved quick race's car
    AbstractMenu::m_nCrtBrandID = 5;
    Push("QR_MainMenu");
    Push("ManyCarSelectionMenu");
    EXPECT_EQ(List(), (std::vector<int>{first, second}));
    AbstractMenu::m_nCrtCarSelection = 1;
    AbstractMenu::m_nCrtColorSelection = 2;
    Click(*carChoice, "btnInspect");
    Send(*carChoice, "btnInspect", RenderFX::RELEASE);
    const CarSetup* inspected = CarRenderingMenu::s_car_setup[ManyCarSelectionMenu::kInspectSlot].GetSetup();
    ASSERT_NE(inspected, nullptr);
    EXPECT_EQ(inspected->m_nCarIndex, second);
    EXPECT_EQ(inspected->m_nColorIndex, 2);

    Push("DriveAidsMenu"); // the inspect screen over it, then back
    Pop();
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 1);
    EXPECT_EQ(AbstractMenu::m_nCrtColorSelection, 2);
    EXPECT_EQ(carChoice->GetSavedCarSelection(), -1);
    Pop(); // back without "btnUse"
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, 2);
    EXPECT_EQ(game->m_qrCarSetup.m_nCarIndex, 2);
}

TEST_F(CarChoiceScreenTest, UseWritesThePlayersSetUpOrTheNetworkSlot)
{
    AddBrandCar(300, 0, 5, 1);
    const int second = AddBrandCar(301, 0, 5, 2);
    AbstractMenu::m_nCrtBrandID = 5;
    Push("ManyCarSelectionMenu");
    AbstractMenu::m_nCrtCarSelection = 1;
    Send(*carChoice, "btnUse", RenderFX::RELEASE);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, second);
    EXPECT_EQ(AbstractMenu::m_nCrtColorSelection, 0);
    Pop();

    auto net = std::make_unique<NetworkManagerWLAN>();
    game->m_pNetworkManager = net.get();
    game->m_nRaceClass = 0; // the hosted game's class filters the brand's cars
    net->m_nLocalPlayer = 3;
    Push("ManyCarSelectionMenu");
    AbstractMenu::m_nCrtCarSelection = 1;
    Send(*carChoice, "btnUse", RenderFX::RELEASE);
    EXPECT_EQ(game->m_carSetups[3].m_nCarIndex, second);
    Pop();

    const CarSetup before = game->m_carSetups[0];
    net->m_nLocalPlayer = 40; // names no set-up: nothing is written
    Push("ManyCarSelectionMenu");
    Send(*carChoice, "btnUse", RenderFX::RELEASE);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, before.m_nCarIndex);
    Pop();
    game->m_pNetworkManager = nullptr;
}

TEST_F(CarChoiceScreenTest, ABrandWithoutCarsShowsNoCar)
{
    AddBrandCar(300, 0, 5, 1);
    AbstractMenu::m_nCrtBrandID = 9;
    Push("ManyCarSelectionMenu");
    EXPECT_EQ(AbstractMenu::m_carListNum, 0);
    EXPECT_TRUE(log->Contains(nullptr, "Brand 9 has no car to choose"));
    const CarSetup before = game->m_carSetups[0];
    Send(*carChoice, "btnUse", RenderFX::RELEASE);
    EXPECT_EQ(game->m_carSetups[0].m_nCarIndex, before.m_nCarIndex);
}

} // namespace
} // namespace quickracetest
