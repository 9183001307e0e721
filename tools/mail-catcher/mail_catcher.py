"""The demo's mail server: catches every message Tavolin sends and keeps it as a file.

A plain SMTP server on a loopback address, offering STARTTLS when given a certificate (--cert, --key);
any user name and password are accepted, and so is mail without a login. Each message it accepts is written as it arrived, with a Return-Path and
an X-Envelope-To header in front, to one .eml file in the output folder, which any mail program
opens. Nothing is ever delivered anywhere else.

    mail_catcher.py --port 2525 --out .data/mail

Prints "READY <port>" once it listens (--port 0 takes a free port). Ends on SIGTERM or SIGINT, and
with --until-stdin-closes also when its standard input closes (so it never outlives a test).
"""

import argparse
import asyncio
import datetime
import itertools
import logging
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Catcher:
    def __init__(self, out):
        self.out = out
        self.sequence = itertools.count(1)

    def _file_name(self):
        stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S-%f")
        while True:
            name = os.path.join(self.out, "%s-%04d.eml" % (stamp, next(self.sequence)))
            if not os.path.exists(name):
                return name

    async def handle_DATA(self, server, session, envelope):
        mail_from = envelope.mail_from or ""
        head = "Return-Path: <%s>\r\nX-Envelope-To: %s\r\n" % (mail_from, ", ".join(envelope.rcpt_tos))
        content = envelope.original_content or envelope.content
        if isinstance(content, str):
            content = content.encode("utf-8", "surrogateescape")
        os.makedirs(self.out, exist_ok=True)
        name = self._file_name()
        # Written aside and renamed, so a reader never finds half a message.
        with open(name + ".part", "wb") as f:
            f.write(head.encode("utf-8", "surrogateescape") + content)
        os.replace(name + ".part", name)
        print("CAUGHT %s" % name, flush=True)
        return "250 Message accepted for delivery"


def accept_any_login(server, session, envelope, mechanism, auth_data):
    login = getattr(auth_data, "login", b"") or b""
    return AuthResult(success=True, handled=False, auth_data=login.decode("utf-8", "replace"))


def main():
    ap = argparse.ArgumentParser(description="Loopback SMTP server that keeps each message as an .eml file.")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=2525)
    ap.add_argument("--out", required=True, help="folder of the .eml files (made when missing)")
    ap.add_argument("--until-stdin-closes", action="store_true",
                    help="also stop when standard input closes")
    ap.add_argument("--cert", help="certificate (PEM) for STARTTLS; without it no TLS is offered")
    ap.add_argument("--key", help="private key of the certificate (PEM)")
    args = ap.parse_args()
    if bool(args.cert) != bool(args.key):
        ap.error("--cert and --key go together")
    tls = None
    if args.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.cert, args.key)

    # aiosmtpd warns about logins over plain text; on a loopback catcher that is the point.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    os.makedirs(args.out, exist_ok=True)
    catcher = Catcher(os.path.abspath(args.out))

    def factory():
        return SMTP(catcher,
                    hostname="tavolin-mail-catcher",
                    authenticator=accept_any_login,
                    auth_required=False,
                    auth_require_tls=False,
                    tls_context=tls)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    try:
        server = loop.run_until_complete(loop.create_server(factory, host=args.host, port=args.port))
    except OSError as e:
        print("mail catcher: cannot listen on %s:%d: %s" % (args.host, args.port, e.strerror), file=sys.stderr)
        return 1
    port = server.sockets[0].getsockname()[1]

    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, loop.stop)
    if args.until_stdin_closes:
        def stdin_readable():
            if not os.read(sys.stdin.fileno(), 4096):
                loop.stop()
        loop.add_reader(sys.stdin.fileno(), stdin_readable)

    print("READY %d" % port, flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
