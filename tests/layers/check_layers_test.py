#!/usr/bin/env python3
"""scripts/check-layers on small source trees: what it lets through and what it names."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# A tree that keeps its layers: every folder includes only its own layer or the ones below.
SOUND = {
    "data/Texts.h": '#include <QString>\n#include "data/Money.h"\n',
    "data/Money.h": "",
    "mail/MailSender.cpp": '#include "data/Texts.h"\n',
    "net/HotelService.cpp": '#include "data/Texts.h"\n',
    "platform/Services.cpp":
        '#include "data/Texts.h"\n#include "mail/MailSender.h"\n#include "net/HotelService.h"\n',
    "reports/Report.cpp": '#include "platform/Services.h"\n',
    "forms/Grid.cpp": '#include "data/Texts.h"\n',
    "host/Login.cpp": '#include "forms/Grid.h"\n',
    "cashier/fCashier.cpp":
        '#include "tasks/Board.h"\n#include "reports/Report.h"\n#include "host/Login.h"\n',
    "tasks/Board.cpp": '#include "Board.h"\n#include "forms/Grid.h"\n',
    "users/fUser.cpp": '#include "schedule/Parts.h"\n',
    "rates/RateTools.cpp": '#include "net/HotelService.h"\n#include "platform/Services.h"\n',
    "schedule/Parts.cpp": '#include "tasks/Board.h"\n',
    "app/fMain.cpp":
        '#include "cashier/fCashier.h"\n#include "users/fUser.h"\n#include "platform/Services.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        src = Path(root) / "src"
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), str(src)], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        rc, out = run(SOUND)
        self.assertEqual(rc, 0, out)
        self.assertIn("no include upwards, no circle", out)

    def test_each_include_upwards_is_named_with_its_file_and_line(self):
        cases = [
            # (file, its text, the line that must be named)
            ("data/DataModule.cpp", '#include "data/Texts.h"\n#include "platform/Services.h"\n',
             "src/data/DataModule.cpp:2: data includes platform/Services.h"),
            ("platform/Machine.cpp", '#include "rates/HotelService.h"\n',
             "src/platform/Machine.cpp:1: platform includes rates/HotelService.h"),
            ("mail/MailSender.cpp", '#include "platform/Services.h"\n',
             "src/mail/MailSender.cpp:1: mail includes platform/Services.h"),
            ("forms/Grid.h", '#  include <cashier/fCashier.h>\n',
             "src/forms/Grid.h:1: forms includes cashier/fCashier.h"),
            ("tasks/Board.h", '#include "app/fMain.h"\n',
             "src/tasks/Board.h:1: tasks includes app/fMain.h"),
            # A folder the layers do not name sits under the modules.
            ("ledger/Ledger.cpp", '#include "guest/fMail.h"\n',
             "src/ledger/Ledger.cpp:1: ledger includes guest/fMail.h"),
            ("data/Filter.cpp", '#include "ledger/Ledger.h"\n',
             "src/data/Filter.cpp:1: data includes ledger/Ledger.h"),
        ]
        for name, text, named in cases:
            with self.subTest(name=name):
                rc, out = run({**SOUND, name: text, "guest/fMail.h": "", "ledger/Ledger.h": ""})
                self.assertEqual(rc, 1, out)
                self.assertIn(named + ", from a layer above its own", out)
                self.assertEqual(out.count("from a layer above its own"), 1, out)

    def test_circles_within_a_layer_are_named_with_every_include_that_closes_them(self):
        cases = [
            ({"rates/RateCommands.cpp": '#include "revenue/fReal_Revenue.h"\n',
              "revenue/fReal_Revenue.cpp": '#include "rates/RateCommands.h"\n#include "users/fUser.h"\n'},
             "circle between rates, revenue:",
             ["  src/rates/RateCommands.cpp:1: rates includes revenue/fReal_Revenue.h",
              "  src/revenue/fReal_Revenue.cpp:1: revenue includes rates/RateCommands.h"]),
            # Three modules round, through headers.
            ({"schedule/Parts.h": '#include "guest/Log.h"\n', "guest/Log.h": '#include "users/Fields.h"\n'},
             "circle between guest, schedule, users:",
             ["  src/guest/Log.h:1: guest includes users/Fields.h",
              "  src/schedule/Parts.h:1: schedule includes guest/Log.h",
              "  src/users/fUser.cpp:1: users includes schedule/Parts.h"]),
            ({"host/Login.h": '#include "data/Money.h"\n', "forms/Grid.h": '#include "host/Login.h"\n'},
             "circle between forms, host:",
             ["  src/forms/Grid.h:1: forms includes host/Login.h",
              "  src/host/Login.cpp:1: host includes forms/Grid.h"]),
        ]
        for extra, heading, lines in cases:
            with self.subTest(heading=heading):
                rc, out = run({**SOUND, **extra})
                self.assertEqual(rc, 1, out)
                got = out.splitlines()
                self.assertIn(heading, got)
                start = got.index(heading) + 1
                self.assertEqual(got[start:start + len(lines) + 1], lines, out)

    def test_what_is_not_an_include_of_another_folder_is_left_alone(self):
        rc, out = run({**SOUND,
                       "data/Settings.cpp": '// #include "platform/Services.h"\n#include "Settings.h"\n'
                                            '#include <QSettings>\n#include "schema/central.tables"\n',
                       "data/schema/central.tables": "",
                       "data/Notes.txt": '#include "revenue/fReal_Revenue.h"\n'})
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
