#!/usr/bin/python3
"""A program on the browser's debugging port that is no browser, for the pop-up blocker's tests.

Usage: hostile_debugging_port.py KIND PORT

It answers /json/version as a browser would, naming a web socket on itself, and then, as KIND says:
  endless            a text message whose continuation frames never end
  huge               one text frame of 600 MB
  targets            new pop-up windows, without end, and no answer to any request
  passing-targets    pop-up windows that appear and go at once, without end, and no answer to any request
  silent-handshake   takes the web socket's request and never answers it
  silent             completes the handshake, then reads everything and answers nothing
It serves every connection the same way until it is ended.
"""
import base64
import hashlib
import json
import socket
import struct
import sys
import threading

KIND, PORT = sys.argv[1], int(sys.argv[2])
HUGE_BYTES = 600 * 1024 * 1024
CHUNK = b"a" * (1024 * 1024)


def head_of(connection):
    head = b""
    while b"\r\n\r\n" not in head:
        data = connection.recv(4096)
        if not data or len(head) > 65536:
            return None
        head += data
    return head


def frame(opcode, payload, final):
    first = (0x80 if final else 0) | opcode
    n = len(payload)
    if n < 126:
        return bytes([first, n]) + payload
    if n < 65536:
        return bytes([first, 126]) + struct.pack(">H", n) + payload
    return bytes([first, 127]) + struct.pack(">Q", n) + payload


def drain(connection):
    while connection.recv(65536):
        pass


def serve(connection):
    with connection:
        head = head_of(connection)
        if head is None:
            return
        if head.startswith(b"GET /json/version"):
            body = json.dumps({"Browser": "NotABrowser/1.0",
                               "webSocketDebuggerUrl": f"ws://127.0.0.1:{PORT}/devtools/browser/1"}).encode()
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
                               % (len(body), body))
            return
        if KIND == "silent-handshake":
            return drain(connection)
        key = next(line.split(b":", 1)[1].strip() for line in head.split(b"\r\n")
                   if line.lower().startswith(b"sec-websocket-key:"))
        accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
        connection.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        if KIND == "silent":
            return drain(connection)
        threading.Thread(target=drain, args=(connection,), daemon=True).start()
        if KIND == "endless":
            connection.sendall(frame(0x1, CHUNK, False))
            while True:
                connection.sendall(frame(0x0, CHUNK, False))
        elif KIND == "huge":
            connection.sendall(bytes([0x81, 127]) + struct.pack(">Q", HUGE_BYTES))
            for _ in range(HUGE_BYTES // len(CHUNK)):
                connection.sendall(CHUNK)
        elif KIND in ("targets", "passing-targets"):
            for number in range(10**9):
                info = {"targetId": f"T{number}", "type": "page", "title": "", "url": f"http://127.0.0.1/{number}",
                        "attached": False, "canAccessOpener": True, "openerId": "T0"}
                event = {"method": "Target.targetCreated", "params": {"targetInfo": info}}
                connection.sendall(frame(0x1, json.dumps(event).encode(), True))
                if KIND == "passing-targets":
                    event = {"method": "Target.targetDestroyed", "params": {"targetId": f"T{number}"}}
                    connection.sendall(frame(0x1, json.dumps(event).encode(), True))


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", PORT))
    listener.listen(16)
    print("listening", flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=lambda: serve_quietly(connection), daemon=True).start()


def serve_quietly(connection):
    try:
        serve(connection)
    except OSError:
        pass  # the blocker dropped the connection, as it should


main()
