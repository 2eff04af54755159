# Good clients of the request service for the waiting room's measurement (room_drips.sh,
# room_holders.sh): from 127.0.0.3, one client of each shape after another for a number of seconds,
# each shape in its own thread; prints for each shape how many were answered of those sent, what
# the others got (a refusal's code, "reset" when the connection was reset with nothing, or
# "silent": closed with nothing or no answer within 30 s; "(write reset)" after it when the
# connection was reset while the request was being written), the answered ones' median and longest
# time, and the connects: the longest, how many took a second or more, and how many had a segment
# sent again (a SYN dropped at a full listen queue, or a syncookie connection's dropped segment).
#
#   python3 good_clients.py <port> <http|https|socket> <seconds> <shape>[,<shape>...]
#
# Shapes: small (a small request in one write); half (a small request in one write, then the
# sending side closed); big:B (a request with a body of B bytes in one write); two:S (the request
# in two writes S seconds apart); upload:R (a body of 2 R bytes sent at R bytes a second;
# upload:R:B, of B bytes); tls12:T, tls13:T (over HTTPS, a client of that TLS version that waits
# T seconds before each of its flights and its request).
# Over SOCKET a request is a frame: its 8-byte head (the packet's length) and its packet.
import socket
import ssl
import statistics
import struct
import sys
import threading
import time

# tcp_info's tcpi_total_retrans: the segments a connection sent again, its SYN included.
TOTAL_RETRANS_OFFSET = 100


def request(body=b"<r/>", framing="http"):
    """The request carrying `body`: an HTTP POST, or a SOCKET frame."""
    if framing == "socket":
        return b"%-8d" % len(body) + body
    return (b"POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: %d\r\n\r\n"
            % len(body) + body)


def retransmitted(s):
    info = s.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, TOTAL_RETRANS_OFFSET + 4)
    return struct.unpack_from("I", info, TOTAL_RETRANS_OFFSET)[0]


def connect(port):
    """The connection, the time its connect took, and whether its SYN was sent again."""
    s = socket.socket()
    s.settimeout(30)
    s.bind(("127.0.0.3", 0))
    start = time.time()
    s.connect(("127.0.0.1", port))
    took = time.time() - start
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s, took, retransmitted(s) > 0


def handshake(s, version, turn):
    """A TLS handshake through memory buffers, waiting `turn` before each flight."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    context.minimum_version = context.maximum_version = version
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    session = context.wrap_bio(incoming, outgoing)
    while True:
        try:
            session.do_handshake()
            done = True
        except ssl.SSLWantReadError:
            done = False
        flight = outgoing.read()
        if flight:
            time.sleep(turn)
            s.sendall(flight)
        if done:
            return session, incoming, outgoing
        data = s.recv(65536)
        if not data:
            raise EOFError
        incoming.write(data)


def exchange(port, protocol, shape):
    kind, _, value = shape.partition(":")
    value, _, body_size = value.partition(":")
    value = float(value) if value else 0.0
    tls = protocol == "https"
    framing = "socket" if protocol == "socket" else "http"
    try:
        s, took, again = connect(port)
    except OSError:
        return "no connection", (30.0, True)
    connects = (took, again)
    session = None
    try:
        if tls:
            version = ssl.TLSVersion.TLSv1_2 if kind == "tls12" else ssl.TLSVersion.TLSv1_3
            turn = value if kind in ("tls12", "tls13") else 0.0
            session, incoming, outgoing = handshake(s, version, turn)

        def send(data):
            if session:
                session.write(data)
                s.sendall(outgoing.read())
            else:
                s.sendall(data)

        def send_request():
            if kind in ("tls12", "tls13"):
                time.sleep(value)
                send(request(framing=framing))
            elif kind == "small":
                send(request(framing=framing))
            elif kind == "half":
                send(request(framing=framing))
                s.shutdown(socket.SHUT_WR)
            elif kind == "big":
                send(request(b"<r>" + b"b" * int(value) + b"</r>", framing))
            elif kind == "two":
                whole = request(framing=framing)
                # Apart inside the head (a SOCKET frame's is 8 bytes).
                cut = 30 if framing == "http" else 4
                send(whole[:cut])
                time.sleep(value)
                send(whole[cut:])
            elif kind == "upload":
                size = int(body_size) if body_size else int(value * 2)
                body = b"u" * size
                whole = request(body, framing)
                send(whole[: len(whole) - size])
                start = time.time()
                step = max(1, int(value / 20))
                for at in range(0, size, step):
                    send(body[at : at + step])
                    ahead = start + (at + step) / value - time.time()
                    if ahead > 0:
                        time.sleep(ahead)

        # The service may answer before the request is all sent (a refusal): what it answered
        # is read all the same, and told apart when the connection was reset under the write.
        reset = ""
        try:
            send_request()
        except OSError:
            reset = " (write reset)"
        answer = b""
        while b"<ok/>" not in answer and b"SDKM" not in answer:
            data = s.recv(65536)
            if not data:
                break
            if not session:
                answer += data
                continue
            incoming.write(data)
            try:
                while True:
                    piece = session.read(65536)
                    if not piece:
                        break
                    answer += piece
            except (ssl.SSLWantReadError, ssl.SSLZeroReturnError):
                pass
        if b"<ok/>" in answer:
            return "answered" + reset, connects
        if b"SDKM" in answer:
            at = answer.find(b"SDKM")
            return answer[at : at + 7].decode() + reset, connects
        return "silent" + reset, connects
    except ConnectionResetError:
        return "reset", connects
    except (OSError, EOFError, ssl.SSLError):
        return "silent", connects
    finally:
        s.close()


def main():
    port, protocol, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    shapes = sys.argv[4].split(",")
    results = {shape: [] for shape in shapes}
    connects = []
    lock = threading.Lock()

    def loop(shape):
        end = time.time() + seconds
        while time.time() < end:
            start = time.time()
            outcome, connect = exchange(port, protocol, shape)
            with lock:
                results[shape].append((outcome, time.time() - start))
                connects.append(connect)
            time.sleep(0.1)

    threads = [threading.Thread(target=loop, args=(shape,)) for shape in shapes]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for shape in shapes:
        times = [t for outcome, t in results[shape] if outcome == "answered"]
        others = {}
        for outcome, _ in results[shape]:
            if outcome != "answered":
                others[outcome] = others.get(outcome, 0) + 1
        median = statistics.median(times) if times else 0.0
        longest = max(times) if times else 0.0
        print(f"{shape}: answered {len(times)} of {len(results[shape])} {others} "
              f"median {median:.2f}s max {longest:.2f}s")
    longest = max((took for took, _ in connects), default=0.0)
    late = sum(1 for took, _ in connects if took >= 1.0)
    again = sum(1 for _, sent_again in connects if sent_again)
    print(f"connects: {len(connects)}, longest {longest:.3f}s, {late} of a second or more, "
          f"{again} with their SYN sent again")


if __name__ == "__main__":
    main()
