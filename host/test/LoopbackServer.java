package tarmiqtest;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

/**
 * One of the tests' Python servers (tests/lib) on 127.0.0.1 at a port of the
 * system's choosing: its first line is "port N"; then it takes one command a
 * line on its standard input and answers each with one line ("ok ..." when
 * done). Closing it ends the server.
 */
final class LoopbackServer implements AutoCloseable {
    private static final long REPLY_WAIT_S = 30; // generous: the machine may be loaded

    private final Process process;
    private final BufferedReader out;
    private final Writer in;
    private final ExecutorService reader = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "LoopbackServerReader");
        t.setDaemon(true);
        return t;
    });
    private final int port;

    LoopbackServer(String script) throws IOException {
        process = new ProcessBuilder("python3", "-u", script).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        out = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
        in = new OutputStreamWriter(process.getOutputStream(), StandardCharsets.UTF_8);
        String first = line();
        if (first == null || !first.startsWith("port ")) {
            close();
            throw new IOException(script + " did not say its port: " + first);
        }
        port = Integer.parseInt(first.substring(5).trim());
    }

    int port() {
        return port;
    }

    /** The server's answer to the command, null when it gave none in time. */
    String command(String line) throws IOException {
        in.write(line + "\n");
        in.flush();
        return line();
    }

    private String line() throws IOException {
        Future<String> next = reader.submit(out::readLine);
        try {
            return next.get(REPLY_WAIT_S, TimeUnit.SECONDS);
        } catch (Exception e) {
            next.cancel(true);
            return null;
        }
    }

    @Override
    public void close() {
        try {
            in.close();
        } catch (IOException e) {
            // already gone
        }
        try {
            if (!process.waitFor(5, TimeUnit.SECONDS)) {
                process.destroy();
                process.waitFor(5, TimeUnit.SECONDS);
            }
        } catch (InterruptedException e) {
            process.destroy();
            Thread.currentThread().interrupt();
        }
        reader.shutdownNow();
    }
}
