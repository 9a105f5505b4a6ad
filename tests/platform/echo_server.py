"""A minimal server for the server fixture's own test: it accepts TCP
connections on 127.0.0.1 port 0 and answers every line a client sends with
the same line; on its standard input it takes "count" (answers "ok <n>", the
lines echoed so far) and "say <text>" (answers "ok <text>")."""
import socket
import sys
import threading

echoed = 0
lock = threading.Lock()


def serve(conn):
    global echoed
    with conn:
        data = b""
        while True:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
            while b"\n" in data:
                line, data = data.split(b"\n", 1)
                # Counted before the answer goes out, so that a client that has
                # its echo finds it counted.
                with lock:
                    echoed += 1
                conn.sendall(line + b"\n")


def accept(listener):
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("port", listener.getsockname()[1], flush=True)
threading.Thread(target=accept, args=(listener,), daemon=True).start()
for command in sys.stdin:
    words = command.split(None, 1)
    if not words:
        continue
    if words[0] == "count":
        with lock:
            print("ok", echoed, flush=True)
    elif words[0] == "say" and len(words) == 2:
        print("ok", words[1].strip(), flush=True)
    else:
        print("unknown command", words[0], flush=True)
