#!/usr/bin/env python3
"""Writes the small .xlsx files of fuzz/corpus (run from the repository root).

ok-*   workbooks the reader must read;
bad-*  damaged or hostile files it must refuse with a message naming the file.
The .xls files of the corpus were written by the program's own .xls writer
(ok-plain.xls) and cut or altered from it; this script does not touch them.
"""
import io
import struct
import zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL_NS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def workbook(names):
    sheets = "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, n in enumerate(names))
    return f'<?xml version="1.0"?><workbook {NS} {REL_NS}><sheets>{sheets}</sheets></workbook>'


def rels(count):
    rows = "".join(f'<Relationship Id="rId{i + 1}" Type="x" Target="worksheets/sheet{i + 1}.xml"/>' for i in range(count))
    return ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'{rows}</Relationships>')


def sheet(rows):
    return f'<?xml version="1.0"?><worksheet {NS}><sheetData>{rows}</sheetData></worksheet>'


SHARED = (f'<?xml version="1.0"?><sst {NS} count="3" uniqueCount="3"><si><t>商品编号</t></si>'
          '<si><r><t>商品</t></r><r><t>名称</t></r></si><si><t xml:space="preserve"> 苹果_x000D_ </t></si></sst>')
STYLES = (f'<?xml version="1.0"?><styleSheet {NS}><numFmts count="1"><numFmt numFmtId="176" '
          'formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
          '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="176"/></cellXfs></styleSheet>')


def package(sheets, extra=None, names=None):
    names = names or [f"Sheet{i + 1}" for i in range(len(sheets))]
    parts = {"xl/workbook.xml": workbook(names), "xl/_rels/workbook.xml.rels": rels(len(sheets))}
    for i, rows in enumerate(sheets):
        parts[f"xl/worksheets/sheet{i + 1}.xml"] = sheet(rows)
    parts.update(extra or {})
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8") if isinstance(text, str) else text)
    return buf.getvalue()


def claim_size(data, size):
    """Sets the uncompressed size every local and central header claims."""
    out = bytearray(data)
    for sig, at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        i = out.find(sig)
        while i >= 0:
            out[i + at:i + at + 4] = struct.pack("<I", size)
            i = out.find(sig, i + 4)
    return bytes(out)


GOODS = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>日期</t></is></c></row>'
         '<row r="2"><c r="A2" t="str"><v>0001</v></c><c r="B2" t="s"><v>2</v></c><c r="C2" s="1"><v>45046</v></c></row>'
         '<row r="4"><c r="A4"><v>2.5</v></c><c r="C4" s="2"><v>45046.5</v></c><c r="B4" t="b"><v>1</v></c></row>')
ONE = '<row r="1"><c r="A1"><v>1</v></c></row>'

FILES = {
    "ok-goods.xlsx": package([GOODS, ONE], {"xl/sharedStrings.xml": SHARED, "xl/styles.xml": STYLES},
                             names=["商品信息", "说明"]),
    "ok-no-references.xlsx": package(['<row><c t="inlineStr"><is><t>编号</t></is></c><c><v>3</v></c></row><row><c><v>7</v></c></row>']),
    "ok-clashing-headings.xlsx": package(['<row r="1"><c r="A1" t="inlineStr"><is><t>F2</t></is></c>'
                                          '<c r="C1" t="inlineStr"><is><t>F2</t></is></c></row><row r="2"><c r="B2"><v>1</v></c></row>']),
    "bad-column-letters.xlsx": package(['<row r="1"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1"><v>1</v></c></row>']),
    "bad-row-number.xlsx": package(['<row r="4294967297"><c><v>1</v></c></row>']),
    "bad-huge-sheet.xlsx": package(['<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>']),
    "ok-claimed-size.xlsx": claim_size(package([ONE]), 0xFFFFFFF0),
    "bad-cut-sheet.xlsx": package([ONE[:-10]]),
    "bad-truncated.xlsx": package([GOODS])[:300],
    "bad-zero-bytes.xlsx": b"",
    "bad-text.xls": "编号\t名称\r\n0001\t苹果\r\n".encode("utf-8"),
}

for name, data in FILES.items():
    with open(f"fuzz/corpus/{name}", "wb") as f:
        f.write(data)
