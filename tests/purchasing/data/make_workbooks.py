#!/usr/bin/env python3
"""Writes the line-import fixtures of tests/purchasing with Python's zipfile and
hand-written SpreadsheetML (shared strings, number cells), so the reader is
tested on workbooks our own writer did not make. Run from this folder."""
import zipfile
from xml.sax.saxutils import escape

def col(i):
    return chr(ord('A') + i)

def workbook(path, rows):
    strings, index = [], {}
    def sst(t):
        if t not in index:
            index[t] = len(strings)
            strings.append(t)
        return index[t]
    sheet_rows = []
    for r, row in enumerate(rows, 1):
        cells = []
        for c, v in enumerate(row):
            ref = f"{col(c)}{r}"
            if v is None:
                continue
            if isinstance(v, (int, float)):
                cells.append(f'<c r="{ref}"><v>{v}</v></c>')
            else:
                cells.append(f'<c r="{ref}" t="s"><v>{sst(v)}</v></c>')
        sheet_rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    files = {
        '[Content_Types].xml': '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '</Types>',
        '_rels/.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': f'<?xml version="1.0" encoding="UTF-8"?><workbook {ns} xmlns:r="{rel}"><sheets>'
            '<sheet name="导入" sheetId="1" r:id="rId1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
        'xl/worksheets/sheet1.xml': f'<?xml version="1.0" encoding="UTF-8"?><worksheet {ns}><sheetData>{"".join(sheet_rows)}</sheetData></worksheet>',
        'xl/sharedStrings.xml': f'<?xml version="1.0" encoding="UTF-8"?><sst {ns} count="{len(strings)}" uniqueCount="{len(strings)}">'
            + ''.join(f'<si><t xml:space="preserve">{escape(s)}</t></si>' for s in strings) + '</sst>',
    }
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text.encode('utf-8'))

HEAD = ['商品编号', '商品名称', '单价', '数量', '备注']
workbook('receipt_lines.xlsx', [
    HEAD,
    ['G1', '螺丝', 10, 2, '第一行'],
    [None, '螺母', 5.5, 3, "O'Brien的货"],      # found by name; a quote in the remark
    ['G9', '不存在的商品', 1, 1, None],
    ['G3', '垫片', 'abc', 1, None],              # price is no number
    ['G3', '垫片', 2.5, None, None],             # quantity empty
    ['G3', '垫片', 2.5, -1, None],               # quantity below 0
    ["G'1", "螺'丝", 1, 1, "x' or '1'='1"],      # quotes in code and name
    ['G2', None, None, 4, None],                 # empty price: 0
])
workbook('receipt_lines_2.xlsx', [HEAD, [' G3 ', None, 2.5, '6', '第二个文件']])
