#!/usr/bin/env python3
"""Writes hostile workbooks as seeds for fuzz_workbook: small files whose parts unpack to tens of megabytes.

    python3 fuzz/workbook/hostile_seeds.py OUTDIR

- hostile-strings.xlsx: a million shared strings (17 MB) in 41 KB;
- hostile-blanks.xlsx: a worksheet of 48 MB of blanks in 47 KB.

The reader must refuse both with its "too large to read" error, in well under the memory limit of the
fuzzer's run (fuzz/README.md). Each stays under the run's -max_len (65536 bytes), which would cut a larger
seed short; the parts are written as they are deflated, never held whole.
"""

import os
import sys
import zipfile

MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'

SMALL = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types '
                           'xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                           '<Default Extension="xml" ContentType="application/xml"/></Types>',
    "_rels/.rels": f'<Relationships {PACKAGE_RELS}><Relationship Id="rId1" Type="{REL}/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": f'<workbook {MAIN} xmlns:r="{REL}"><sheets>'
                       '<sheet name="Rates" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": f'<Relationships {PACKAGE_RELS}>'
                                  f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
                                  f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
                                  f'<Relationship Id="rId3" Type="{REL}/styles" Target="styles.xml"/>'
                                  '</Relationships>',
    "xl/styles.xml": f'<styleSheet {MAIN}><cellXfs><xf numFmtId="0"/></cellXfs></styleSheet>',
    "xl/sharedStrings.xml": f'<sst {MAIN}><si><t>Rate</t></si></sst>',
    "xl/worksheets/sheet1.xml": f'<worksheet {MAIN}><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
                                '<c r="B1"><v>99.5</v></c></row></sheetData></worksheet>',
}

# name: (part, head, body, times, tail)
HOSTILE = {
    "hostile-strings.xlsx": ("xl/sharedStrings.xml", f"<sst {MAIN}>", "<si><t>x</t></si>", 1000000, "</sst>"),
    "hostile-blanks.xlsx": ("xl/worksheets/sheet1.xml", f"<worksheet {MAIN}><sheetData>", " ", 48 << 20,
                            "</sheetData></worksheet>"),
}


def write(path, part, head, body, times, tail):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, text in SMALL.items():
            if name != part:
                z.writestr(name, text)
                continue
            run = max(1, min(times, (1 << 20) // len(body)))
            with z.open(name, "w") as f:
                f.write(head.encode())
                for _ in range(times // run):
                    f.write((body * run).encode())
                f.write((body * (times % run)).encode())
                f.write(tail.encode())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, shape in HOSTILE.items():
        write(os.path.join(out, name), *shape)


if __name__ == "__main__":
    main()
