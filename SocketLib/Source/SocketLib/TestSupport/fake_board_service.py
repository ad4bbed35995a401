#!/usr/bin/env python3
"""A stand-in for the board's service program, for the tests of the messaging
library and of the board client.

It is written from the protocol alone, independently of the C++ codec, so that
the tests check the byte layout against a second implementation.

Commands:
  encode --id N --kind K [--blocking B] ITEM...
      Prints the hex of one frame (4-byte length, then the body).
      ITEM is TYPE:VALUE with TYPE one of i (int32), l (long, 4 bytes),
      ul (uint32), f (float), d (double), b (bool 0/1), u8, us (uint16),
      c (8-bit char as 16 bits), s (wide text: UTF-8 from the argument,
      2-byte count; "s:" alone is the empty text), buf (hex bytes, 4-byte
      length first), nullbuf (a null buffer: length 0), boards (a list of
      board-settings records, see board_records).
  decode HEX
      Parses one frame and prints "id=.. kind=.. blocking=.. content=HEX".
  codec FILE
      Runs one encode or decode command per line of FILE (arguments
      separated by tabs) and prints one output line for each.
  serve [options]
      Listens on 127.0.0.1 (a free port), prints "READY <port>" and serves
      each connection on a thread of its own: the handshake, then its
      script of frames, while every frame received is logged. Connections
      are numbered from 1 in the order they are accepted; log lines about
      one connection name it ("conn=N").

Options of serve:
  --identifier HEX        the 16-byte service identifier (32 hex digits)
  --handshake MODE[,MODE...]
                          ok (default), none (send nothing), wrong (16 other
                          bytes), partial (8 bytes, then close); given as a
                          list, connection N takes the Nth mode (the last
                          one for every later connection)
  --script FILE           one action per line (see run_script); given
                          several times, connection N runs the Nth script
                          (the last one runs for every later connection)
  --log FILE              the log: one line per frame received or query seen
  --read-delay MS         wait before reading anything from a connection
  --discovery-port N      answer discovery queries on the group at this port
  --discovery-reply MODE  ok (default), wrong-size, wrong-id,
                          wrong-identifier, silent
  --announce N            send N unsolicited replies after start
  --lifetime S            end after S seconds at the latest (default 120)
  --auto-reply REQ:RESP   answer every blocking request of id REQ at once
                          with an empty response of id RESP (repeatable)
"""

import argparse
import binascii
import os
import socket
import struct
import sys
import threading
import time
import zlib

GROUP = "225.1.2.34"
LOOPBACK = "127.0.0.1"
QUERY_ID = 100
REPLY_ID = 101
SMALL_FRAME_LOG_LIMIT = 4096


# --- codec ------------------------------------------------------------------

def encode_text(text):
    data = text.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def board_records(specs):
    """A board-settings list in its wire form. Each spec is a comma-separated
    list of field=value: v1, v2, v3 (a byte), v4 (0 for a connected board),
    f5, gx, gy (grid counts; entry i of the min(gx*gy, 80) grid entries is
    i, i+1, i+2, i+3), name (text, at most 31 characters), f12, v15, f16.
    Unnamed fields are 0; values 9, 11, 13 and flags 14 count up from the
    record's v1, so that each record's bytes differ."""
    records = []
    for spec in specs:
        fields = {}
        for pair in spec.split(","):
            if pair:
                key, _, value = pair.partition("=")
                fields[key] = value
        records.append(fields)

    def number(fields, key):
        return int(fields.get(key, "0"))

    head = b""
    tail = b""
    for fields in records:
        base = number(fields, "v1")
        gx, gy = number(fields, "gx"), number(fields, "gy")
        head += struct.pack("<iiBi", base, number(fields, "v2"), number(fields, "v3") & 0xFF, number(fields, "v4"))
        head += struct.pack("<B", 1 if number(fields, "f5") else 0)
        head += struct.pack("<ii", gx, gy)
        for i in range(max(0, min(gx * gy, 80))):
            head += struct.pack("<iiii", i, i + 1, i + 2, i + 3)
        head += struct.pack("<4i", *[base + k for k in range(4)])
        head += encode_text(fields.get("name", ""))
        head += struct.pack("<18i", *[base + 10 + k for k in range(18)])
        tail += struct.pack("<B", 1 if number(fields, "f12") else 0)
        tail += struct.pack("<3i", *[base + 30 + k for k in range(3)])
        tail += struct.pack("<4B", *[(base + k) & 1 for k in range(4)])
        tail += struct.pack("<i", number(fields, "v15"))
        tail += struct.pack("<B", 1 if number(fields, "f16") else 0)
    return struct.pack("<i", len(records)) + head + tail


def encode_item(item):
    kind, _, value = item.partition(":")
    if kind in ("i", "l"):
        return struct.pack("<i", int(value))
    if kind == "ul":
        return struct.pack("<I", int(value))
    if kind == "f":
        return struct.pack("<f", float(value))
    if kind == "d":
        return struct.pack("<d", float(value))
    if kind == "b":
        return struct.pack("<B", 1 if int(value) else 0)
    if kind == "u8":
        return struct.pack("<B", int(value))
    if kind == "us":
        return struct.pack("<H", int(value))
    if kind == "c":
        return struct.pack("<H", ord(value) & 0xFF)
    if kind == "s":
        return encode_text(value)
    if kind == "buf":
        data = binascii.unhexlify(value)
        return struct.pack("<i", len(data)) + data
    if kind == "nullbuf":
        return struct.pack("<i", 0)
    if kind == "boards":
        return board_records(value.split(";") if value else [])
    raise ValueError("unknown item " + item)


def encode_body(message_id, kind, blocking, content):
    body = struct.pack("<iB", message_id, kind)
    if kind in (2, 3):
        body += struct.pack("<I", blocking)
    return body + content


def frame(body):
    return struct.pack("<I", len(body)) + body


def decode_body(body):
    if len(body) < 5:
        return None
    message_id, kind = struct.unpack_from("<iB", body, 0)
    offset = 5
    blocking = 0
    if kind in (2, 3):
        if len(body) < 9:
            return None
        (blocking,) = struct.unpack_from("<I", body, 5)
        offset = 9
    return message_id, kind, blocking, body[offset:]


# --- logging ----------------------------------------------------------------

class Log:
    """The log file, written by every connection's threads."""

    def __init__(self, path):
        self.lock = threading.Lock()
        self.handle = open(path, "a", encoding="ascii") if path else None

    def write(self, line):
        with self.lock:
            if self.handle:
                self.handle.write(line + "\n")
                self.handle.flush()


class Frames:
    """The frames one connection received, which its script waits on, and
    the blocking requests answered so far. Both the script and the reader
    write to the connection, one whole frame at a time."""

    def __init__(self, log, number, conn, auto_replies):
        self.log = log
        self.number = number
        self.conn = conn
        self.auto_replies = auto_replies
        self.lock = threading.Lock()
        self.frames = []
        self.answered = set()
        self.changed = threading.Condition(self.lock)
        self.send_lock = threading.Lock()

    def send(self, data):
        with self.send_lock:
            self.conn.sendall(data)

    def answer(self, request, response_id, content):
        """Answers a blocking request (id, kind, blocking id, content) once;
        false when it was answered already."""
        with self.lock:
            if request[2] in self.answered:
                return False
            self.answered.add(request[2])
        self.send(frame(encode_body(response_id, 3, request[2], content)))
        self.write("REPLIED blocking=%d" % request[2])
        return True

    def write(self, line):
        self.log.write("%s conn=%d" % (line, self.number))

    def frame_received(self, body):
        decoded = decode_body(body)
        if decoded:
            message_id, kind, blocking, _ = decoded
            header = "id=%d kind=%d blocking=%d" % (message_id, kind, blocking)
        else:
            header = "id=? kind=? blocking=?"
        line = "FRAME len=%d crc=%08x %s conn=%d" % (len(body), zlib.crc32(body) & 0xFFFFFFFF, header, self.number)
        if len(body) <= SMALL_FRAME_LOG_LIMIT:
            line += " hex=" + binascii.hexlify(body).decode("ascii")
        # The line is written under this connection's lock, so that a script
        # that saw the frame finds it in the log too.
        automatic = decoded and decoded[1] == 2 and decoded[0] in self.auto_replies
        with self.lock:
            self.frames.append(body)
            self.log.write(line)
            # Taken before the script can see the request.
            if automatic:
                self.answered.add(decoded[2])
            self.changed.notify_all()
        if automatic:
            self.send(frame(encode_body(self.auto_replies[decoded[0]], 3, decoded[2], b"")))
            self.write("REPLIED blocking=%d" % decoded[2])

    def wait_for(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        with self.lock:
            while not predicate(self.frames):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
            return True


class Service:
    """What every connection shares: the log, the discovery socket and the
    count of connections accepted."""

    def __init__(self, args, identifier, scripts, log):
        self.args = args
        self.identifier = identifier
        self.scripts = scripts
        self.log = log
        self.tcp_port = 0
        self.discovery = None
        self.lock = threading.Lock()
        self.accepted = 0
        # Blocking request id -> response id, answered at once.
        self.auto_replies = {}
        for pair in args.auto_reply:
            request_id, _, response_id = pair.partition(":")
            self.auto_replies[int(request_id)] = int(response_id)

    def accept_number(self):
        with self.lock:
            self.accepted += 1
            return self.accepted

    def accepted_count(self):
        with self.lock:
            return self.accepted

    def script_for(self, number):
        if not self.scripts:
            return []
        return self.scripts[min(number, len(self.scripts)) - 1]

    def announce(self, mode="ok"):
        self.discovery.sendto(reply_datagram(mode, self.identifier, self.tcp_port), (GROUP, self.args.discovery_port))


# --- the TCP side -----------------------------------------------------------

def read_exact(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def reader(conn, frames, delay_ms):
    if delay_ms:
        time.sleep(delay_ms / 1000.0)
    try:
        while True:
            head = read_exact(conn, 4)
            if head is None:
                break
            (length,) = struct.unpack("<I", head)
            body = read_exact(conn, length)
            if body is None:
                frames.write("TRUNCATED")
                break
            frames.frame_received(body)
    except OSError:
        pass
    frames.write("PEER-CLOSED")


def big_body(message_id, size):
    header = struct.pack("<iB", message_id, 1)
    filler = bytes((i % 251) for i in range(max(0, size - len(header))))
    return header + filler


def contact_frames(count):
    """count window-relative contact moves (message 118) in one buffer:
    x = i, y = -i, z = i % 7, pointer id 0x0101, action 2 (move), window 1,
    origin (0, 0), size 100 x 100."""
    frames = []
    for i in range(count):
        content = struct.pack("<10i", i, -i, i % 7, 0x0101, 2, 1, 0, 0, 100, 100)
        frames.append(frame(encode_body(118, 1, 0, content)))
    return b"".join(frames)


def stroke_frames(stroke, moves, pointer):
    """One pen stroke of window-relative contacts (message 118) of a pointer:
    a down, moves moves and an up; x is the stroke's number, y the contact's
    number within it (0 the down, moves + 1 the up); window 1 at the
    origin, 100 x 100."""
    frames = []
    for contact in range(moves + 2):
        action = 1 if contact == 0 else (3 if contact == moves + 1 else 2)
        content = struct.pack("<10i", stroke, contact, 0, pointer, action, 1, 0, 0, 100, 100)
        frames.append(frame(encode_body(118, 1, 0, content)))
    return b"".join(frames)


def run_script(conn, lines, frames, service):
    """Actions: send HEXBODY | sendraw HEX | batch HEXBODY... |
    contacts COUNT | strokes COUNT MOVES POINTER | sendbig ID SIZE |
    sleep MS | await N |
    reply RESPONSE_ID [CONTENT_HEX] | replyafter MS RESPONSE_ID |
    replyboards RESPONSE_ID [SPEC...] | close | announce.

    Actions after close still run (announce, sleep). contacts sends the
    contact moves of contact_frames, strokes COUNT strokes of stroke_frames
    (numbered from 0) as fast as the connection takes them, then logs SENT. await counts this connection's frames;
    the reply actions answer its oldest blocking request not yet answered
    (replyboards with the board-settings list of the specs, see
    board_records). announce sends the discovery reply to the group every
    50 ms until a later connection is accepted (at most 10 s)."""
    closed = False

    def next_request(timeout):
        found = []

        def has_request(received):
            for body in received:
                decoded = decode_body(body)
                if decoded and decoded[1] == 2 and decoded[2] not in frames.answered:
                    found.append(decoded)
                    return True
            return False

        if frames.wait_for(has_request, timeout):
            return found[0]
        return None

    def reply(delay, response_id, content):
        request = next_request(10.0)
        if request is None:
            frames.write("NO-REQUEST")
            return
        if delay:
            time.sleep(delay / 1000.0)
        frames.answer(request, response_id, content)

    for raw in lines:
        words = raw.split()
        if not words or words[0].startswith("#"):
            continue
        action = words[0]
        if action == "send":
            frames.send(frame(binascii.unhexlify(words[1])))
        elif action == "sendraw":
            frames.send(binascii.unhexlify(words[1]))
        elif action == "batch":
            frames.send(b"".join(frame(binascii.unhexlify(w)) for w in words[1:]))
        elif action == "contacts":
            frames.send(contact_frames(int(words[1])))
        elif action == "strokes":
            for stroke in range(int(words[1])):
                frames.send(stroke_frames(stroke, int(words[2]), int(words[3])))
            frames.write("SENT")
        elif action == "sendbig":
            frames.send(frame(big_body(int(words[1]), int(words[2]))))
        elif action == "sleep":
            time.sleep(int(words[1]) / 1000.0)
        elif action == "await":
            count = int(words[1])
            frames.wait_for(lambda received: len(received) >= count, 10.0)
        elif action == "reply":
            reply(0, int(words[1]), binascii.unhexlify(words[2]) if len(words) > 2 else b"")
        elif action == "replyafter":
            reply(int(words[1]), int(words[2]), binascii.unhexlify(words[3]) if len(words) > 3 else b"")
        elif action == "replyboards":
            reply(0, int(words[1]), board_records(words[2:]))
        elif action == "announce":
            deadline = time.monotonic() + 10.0
            while service.accepted_count() <= frames.number and time.monotonic() < deadline:
                service.announce()
                frames.write("ANNOUNCED")
                time.sleep(0.05)
        elif action == "close":
            # shutdown sends the FIN even while the reader thread sits in recv.
            conn.shutdown(socket.SHUT_RDWR)
            conn.close()
            frames.write("CLOSED")
            closed = True
        else:
            raise ValueError("unknown action " + action)
    return not closed


def handshake_mode(args, number):
    modes = args.handshake.split(",")
    return modes[min(number, len(modes)) - 1]


def serve_connection(conn, service, number):
    args = service.args
    frames = Frames(service.log, number, conn, service.auto_replies)
    handshake = handshake_mode(args, number)
    if handshake == "ok":
        conn.sendall(service.identifier)
    elif handshake == "wrong":
        conn.sendall(bytes((b ^ 0xFF) for b in service.identifier))
    elif handshake == "partial":
        conn.sendall(service.identifier[:8])
        conn.shutdown(socket.SHUT_RDWR)
        conn.close()
        frames.write("CLOSED")
        return
    frames.write("ACCEPTED")
    thread = threading.Thread(target=reader, args=(conn, frames, args.read_delay), daemon=True)
    thread.start()
    if run_script(conn, service.script_for(number), frames, service):
        thread.join(60.0)
        conn.close()


# --- discovery ----------------------------------------------------------------

def discovery_socket(port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    sock.bind(("", port))
    membership = socket.inet_aton(GROUP) + socket.inet_aton(LOOPBACK)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, struct.pack("i", 0))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(LOOPBACK))
    return sock


def reply_datagram(mode, identifier, tcp_port):
    reply = struct.pack("<i", REPLY_ID) + identifier + struct.pack("<H", tcp_port)
    if mode == "wrong-size":
        return reply + b"\0"
    if mode == "wrong-id":
        return struct.pack("<i", REPLY_ID + 1) + reply[4:]
    if mode == "wrong-identifier":
        return reply[:4] + bytes((b ^ 0x55) for b in identifier) + reply[20:]
    return reply


def discovery_responder(service):
    while True:
        data, sender = service.discovery.recvfrom(1024)
        if len(data) != 20:
            continue
        (message_id,) = struct.unpack_from("<i", data, 0)
        if message_id != QUERY_ID or data[4:20] != service.identifier:
            continue
        service.log.write("QUERY from=%s" % sender[0])
        if service.args.discovery_reply == "silent":
            continue
        service.announce(service.args.discovery_reply)


def start_discovery(service):
    service.discovery = discovery_socket(service.args.discovery_port)
    threading.Thread(target=discovery_responder, args=(service,), daemon=True).start()
    for _ in range(service.args.announce):
        service.announce()
        service.log.write("ANNOUNCED")


# --- commands -----------------------------------------------------------------

def command_encode(argv):
    parser = argparse.ArgumentParser(prog="encode")
    parser.add_argument("--id", type=int, required=True)
    parser.add_argument("--kind", type=int, required=True)
    parser.add_argument("--blocking", type=int, default=0)
    parser.add_argument("items", nargs="*")
    args = parser.parse_args(argv)
    content = b"".join(encode_item(item) for item in args.items)
    print(binascii.hexlify(frame(encode_body(args.id, args.kind, args.blocking, content))).decode("ascii"))


def command_decode(argv):
    data = binascii.unhexlify(argv[0])
    (length,) = struct.unpack_from("<I", data, 0)
    body = data[4:]
    if len(body) != length:
        print("bad-length")
        return 1
    decoded = decode_body(body)
    if decoded is None:
        print("bad-header")
        return 1
    message_id, kind, blocking, content = decoded
    print("id=%d kind=%d blocking=%d content=%s" % (message_id, kind, blocking, binascii.hexlify(content).decode("ascii")))
    return 0


def command_codec(argv):
    with open(argv[0], encoding="utf-8") as handle:
        for line in handle.read().splitlines():
            words = line.split("\t")
            if words[0] == "encode":
                command_encode(words[1:])
            elif words[0] == "decode":
                command_decode(words[1:])
            else:
                print("unknown")
    return 0


def watch_parent(parent, lifetime):
    """Ends the service when the test that started it is gone, or after its
    lifetime, so that no service outlives a test killed half-way."""
    deadline = time.monotonic() + lifetime
    while os.getppid() == parent and time.monotonic() < deadline:
        time.sleep(0.2)
    os._exit(0)


def command_serve(argv):
    parser = argparse.ArgumentParser(prog="serve")
    parser.add_argument("--identifier", required=True)
    parser.add_argument("--handshake", default="ok")
    parser.add_argument("--script", action="append", default=[])
    parser.add_argument("--log")
    parser.add_argument("--read-delay", type=int, default=0)
    parser.add_argument("--discovery-port", type=int, default=0)
    parser.add_argument("--discovery-reply", default="ok",
                        choices=["ok", "wrong-size", "wrong-id", "wrong-identifier", "silent"])
    parser.add_argument("--announce", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--auto-reply", action="append", default=[])
    args = parser.parse_args(argv)
    for mode in args.handshake.split(","):
        if mode not in ("ok", "none", "wrong", "partial"):
            parser.error("unknown handshake mode " + mode)
    threading.Thread(target=watch_parent, args=(os.getppid(), args.lifetime), daemon=True).start()

    identifier = binascii.unhexlify(args.identifier)
    if len(identifier) != 16:
        raise ValueError("the identifier has 16 bytes")
    scripts = []
    for path in args.script:
        with open(path, encoding="ascii") as handle:
            scripts.append(handle.read().splitlines())
    service = Service(args, identifier, scripts, Log(args.log))

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, 0))
    listener.listen(4)
    service.tcp_port = listener.getsockname()[1]
    if args.discovery_port:
        start_discovery(service)
    print("READY %d" % service.tcp_port, flush=True)

    while True:
        conn, _ = listener.accept()
        number = service.accept_number()
        threading.Thread(target=serve_connection, args=(conn, service, number), daemon=True).start()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    command, argv = sys.argv[1], sys.argv[2:]
    if command == "encode":
        return command_encode(argv)
    if command == "decode":
        return command_decode(argv)
    if command == "codec":
        return command_codec(argv)
    if command == "serve":
        return command_serve(argv)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main() or 0)
