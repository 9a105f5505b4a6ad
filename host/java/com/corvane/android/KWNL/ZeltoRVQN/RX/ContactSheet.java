package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;
import javax.imageio.ImageIO;

/**
 * One PNG of a run's frames as a grid of small pictures, each with its caption
 * (the frame number and where the road was), in run order: at most 48 of the
 * frames, those it is told to keep first (each screen once settled), the
 * others evenly spread over the rest of the tiles.
 */
final class ContactSheet {
    private ContactSheet() {}

    private static final int COLUMNS = 6;
    private static final int MAX_TILES = 48;
    private static final int TILE_WIDTH = 200;
    private static final int TILE_HEIGHT = 120;
    private static final int CAPTION = 16; // pixels under each tile
    private static final int GAP = 4;

    /**
     * The PNGs (files of outDir) as one grid, each with its caption, those of
     * the indexes kept first; false when it cannot be written.
     */
    static boolean write(File outDir, List<String> files, List<String> captions, List<Integer> kept, File sheet) {
        List<Integer> tiles = tiles(files.size(), kept);
        int count = tiles.size();
        if (count == 0) {
            return false;
        }
        int rows = (count + COLUMNS - 1) / COLUMNS;
        int cellHeight = TILE_HEIGHT + CAPTION + GAP;
        BufferedImage grid = new BufferedImage(COLUMNS * (TILE_WIDTH + GAP) + GAP, rows * cellHeight + GAP,
                                               BufferedImage.TYPE_INT_RGB);
        Graphics2D g = grid.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.setColor(new Color(24, 24, 24));
            g.fillRect(0, 0, grid.getWidth(), grid.getHeight());
            for (int t = 0; t < count; ++t) {
                int i = tiles.get(t);
                File png = new File(outDir, files.get(i));
                BufferedImage frame = ImageIO.read(png);
                int x = GAP + (t % COLUMNS) * (TILE_WIDTH + GAP);
                int y = GAP + (t / COLUMNS) * cellHeight;
                if (frame != null) {
                    g.drawImage(frame, x, y, TILE_WIDTH, TILE_HEIGHT, null);
                }
                caption(g, captions.get(i), x, y + TILE_HEIGHT + CAPTION - 4);
            }
        } catch (IOException e) {
            return false;
        } finally {
            g.dispose();
        }
        try {
            return ImageIO.write(grid, "png", sheet);
        } catch (IOException e) {
            return false;
        }
    }

    /** The indexes shown: the kept ones, then others evenly spread, at most MAX_TILES in all, in run order. */
    static List<Integer> tiles(int total, List<Integer> kept) {
        TreeSet<Integer> shown = new TreeSet<>(spread(kept, MAX_TILES));
        List<Integer> others = new ArrayList<>();
        for (int i = 0; i < total; i++) {
            if (!kept.contains(i)) {
                others.add(i);
            }
        }
        shown.addAll(spread(others, MAX_TILES - shown.size()));
        return new ArrayList<>(shown);
    }

    /** At most n of the items, evenly spread over them, the first and the last included. */
    private static List<Integer> spread(List<Integer> items, int n) {
        int count = Math.min(items.size(), n);
        List<Integer> chosen = new ArrayList<>();
        for (int t = 0; t < count; t++) {
            chosen.add(items.get(count == 1 ? 0 : (int) Math.round((double) t * (items.size() - 1) / (count - 1))));
        }
        return chosen;
    }

    // A machine without fonts still gets its grid, without the captions.
    private static void caption(Graphics2D g, String text, int x, int y) {
        try {
            g.setColor(Color.WHITE);
            g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 11));
            g.drawString(text, x, y);
        } catch (RuntimeException | InternalError | UnsatisfiedLinkError e) {
            // no font: no caption
        }
    }
}
