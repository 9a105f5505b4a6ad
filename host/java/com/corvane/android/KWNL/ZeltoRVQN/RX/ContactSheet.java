package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * One PNG of a run's frames as a grid of small pictures, each with its caption
 * (the frame number and where the road was): at most 48 of the frames, evenly
 * spread.
 */
final class ContactSheet {
    private ContactSheet() {}

    private static final int COLUMNS = 6;
    private static final int MAX_TILES = 48;
    private static final int TILE_WIDTH = 200;
    private static final int TILE_HEIGHT = 120;
    private static final int CAPTION = 16; // pixels under each tile
    private static final int GAP = 4;

    /** The PNGs (files of outDir) as one grid, each with its caption; false when it cannot be written. */
    static boolean write(File outDir, List<String> files, List<String> captions, File sheet) {
        int count = Math.min(files.size(), MAX_TILES);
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
                // Evenly spread over the run, the first and the last frame included.
                int i = count == 1 ? 0 : (int) Math.round((double) t * (files.size() - 1) / (count - 1));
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
