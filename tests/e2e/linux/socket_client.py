#!/usr/bin/env python3
"""Hostile or broken clients of the program's instance socket, for the end-to-end tests.

    socket_client.py SOCKET drip N    N clients, each sending "show\\n" one byte every 0.45 s
    socket_client.py SOCKET idle N    N connections held open, never written to
    socket_client.py SOCKET silent    one client that connects and never sends
    socket_client.py SOCKET stuck     not a client: a server on SOCKET whose queue is full and
                                      which never takes a connection from it

Drip and silent clients connect again whenever the program drops them, so the pressure lasts.
Prints "ready" once every client is connected, then runs until it is ended.
"""
import os
import resource
import socket
import sys
import threading
import time


def connect(path):
    """A connection, waiting as long as the program's queue is full."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    return s


def hold(path, count, held, ready):
    for _ in range(count):
        held.append(connect(path))
    ready.release()


def dropped(s):
    """The program is done with the connection: it answered or closed it."""
    try:
        s.recv(4096, socket.MSG_DONTWAIT)
        return True
    except BlockingIOError:
        return False
    except OSError:
        return True


def drip(path, ready):
    s = connect(path)
    ready.release()
    while True:
        time.sleep(0.45)
        try:
            s.send(b"s")
        except OSError:
            pass
        if dropped(s):
            s.close()
            s = connect(path)


def silent(path, ready):
    s = connect(path)
    ready.release()
    while True:
        time.sleep(0.1)
        if dropped(s):
            s.close()
            s = connect(path)


def main():
    path, mode = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, count + 64)), hard))
    held = []
    if mode == "stuck":
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        os.chmod(path, 0o600)
        server.listen(0)
        held = [server, connect(path)]
        print("ready", flush=True)
        while True:
            time.sleep(3600)
    ready = threading.Semaphore(0)
    # Idle connections come from many threads at once, so that many wait in the queue together.
    threads = min(count, 50) if mode == "idle" else count
    for n in range(threads):
        if mode == "idle":
            share = count // threads + (n < count % threads)
            args = (path, share, held, ready)
        else:
            args = (path, ready)
        work = {"idle": hold, "drip": drip, "silent": silent}[mode]
        threading.Thread(target=work, args=args, daemon=True).start()
    for _ in range(threads):
        ready.acquire()
    print("ready", len(held) or count, flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        os._exit(0)
