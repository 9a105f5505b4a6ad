package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.List;

/**
 * The career event: the career map, the race centre, the events (the first
 * one in the centre), its races and their start button; the race on the
 * podium, its rewards with the prize car, and the events screen again.
 */
public final class EventRoad extends CareerRoad {
    public EventRoad() {}

    @Override
    public String name() {
        return "event";
    }

    @Override
    List<String> route() {
        return VisitRoutes.EVENT_RACE;
    }

    @Override
    String endMenuResult() {
        for (String popup : new String[] {"EventsPopup", "EventsFailPopup"}) {
            String texts = "EndMenu." + popup + ".files.RankingsFile.Texts.";
            String first = PlayProbe.text(PlayProbe.MOVIE_IN_GAME_MENUS, texts + "txt1Car");
            if (first != null && !first.isEmpty()) {
                return popup + ": first " + shown(first)
                       + ", second " + shown(PlayProbe.text(PlayProbe.MOVIE_IN_GAME_MENUS, texts + "txt2Car"));
            }
        }
        return "the end menu shows no event result";
    }

    @Override
    String returnScreen() {
        return "EventsMenu";
    }
}
