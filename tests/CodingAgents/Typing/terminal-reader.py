#!/usr/bin/python3
# A program in a real terminal that keeps every byte the terminal hands it: it sets its terminal's
# title through the title escape (as Claude Code and shells do), writes its process id into
# OUTPUT.pid, puts its terminal into raw mode (the Return arrives as "\r"; again when it is
# continued after a stop, as an agent does, since the shell that took the terminal meanwhile set
# its own modes, after which it makes OUTPUT.continued) and appends each read to OUTPUT at once; SIGUSR1 ends it as a program that ends by itself (its terminal then closes its
# tab). Copied as "claude" it plays the agent; as "reader", a plain shell.
#   terminal-reader.py TITLE OUTPUT
import os
import signal
import sys
import tty


def continued(output):
    tty.setraw(0)
    with open(output + ".continued", "w"):
        pass


def main():
    title, output = sys.argv[1:3]
    signal.signal(signal.SIGUSR1, lambda _signal, _frame: os._exit(0))
    os.write(1, b"\033]0;" + title.encode() + b"\007")
    tty.setraw(0)
    signal.signal(signal.SIGCONT, lambda _signal, _frame: continued(output))
    with open(output, "ab", buffering=0) as received:
        with open(output + ".pid", "w") as pid:
            pid.write(str(os.getpid()))
        while True:
            data = os.read(0, 4096)
            if not data:
                return
            received.write(data)


if __name__ == "__main__":
    main()
