package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.List;

/**
 * The licence test: the career map, the licence classes, class C's tests and
 * the start button; the test passed, its rewards, the career map again and
 * the main menu.
 */
public final class LicenceRoad extends CareerRoad {
    public LicenceRoad() {}

    @Override
    public String name() {
        return "licence";
    }

    @Override
    List<String> route() {
        return VisitRoutes.LICENCE_TEST;
    }

    @Override
    String endMenuResult() {
        for (String popup : new String[] {"LicensePopup", "LicenseFailPopup"}) {
            String texts = "EndMenu." + popup + ".files.ResultsFile.Texts.";
            String time = PlayProbe.text(PlayProbe.MOVIE_IN_GAME_MENUS, texts + "txtCompletionTime");
            if (time != null && !time.isEmpty()) {
                return popup + ": time " + shown(time)
                       + ", medal " + shown(PlayProbe.text(PlayProbe.MOVIE_IN_GAME_MENUS, texts + "txtPrizeTitle"))
                       + ", gold " + shown(PlayProbe.text(PlayProbe.MOVIE_IN_GAME_MENUS, texts + "txtGoldNbr"));
            }
        }
        return "the end menu shows no licence result";
    }

    @Override
    String returnScreen() {
        return "CareerMapMenu";
    }
}
