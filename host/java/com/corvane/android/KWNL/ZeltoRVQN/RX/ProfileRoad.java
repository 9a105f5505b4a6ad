package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * No race: on the main menu it prints the profile as the game loaded it from
 * the save folder (money, cars, medals) and ends there. It shows what an
 * earlier run saved.
 */
public final class ProfileRoad implements Road {
    private boolean done = false;

    public ProfileRoad() {}

    @Override
    public String name() {
        return "profile";
    }

    @Override
    public void onMenu(Player player) {
        if (!done && "MainMenu".equals(player.screen())) {
            player.print("profile road: the saved " + CareerRoad.profileLine());
            done = true;
        }
    }

    @Override
    public boolean done() {
        return done;
    }
}
