#!/usr/bin/env python3
"""Writes the sale line-import fixture with Python's zipfile and hand-written
SpreadsheetML using inline strings (no shared-strings part), so the reader is
tested on a workbook our own writer did not make. Run from this folder."""
import zipfile
from xml.sax.saxutils import escape

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
CT = 'application/vnd.openxmlformats-officedocument.spreadsheetml'


def cell(ref, v):
    if isinstance(v, (int, float)):
        return f'<c r="{ref}"><v>{v}</v></c>'
    return f'<c r="{ref}" t="inlineStr"><is><t xml:space="preserve">{escape(v)}</t></is></c>'


def sheet(rows):
    out = []
    for r, row in enumerate(rows, 1):
        cells = ''.join(cell(f'{"ABCDEF"[c]}{r}', v) for c, v in enumerate(row) if v is not None)
        out.append(f'<row r="{r}">{cells}</row>')
    return f'<worksheet xmlns="{MAIN}"><sheetData>{"".join(out)}</sheetData></worksheet>'


def write(path, rows):
    parts = {
        '[Content_Types].xml':
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            f'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            f'<Override PartName="/xl/workbook.xml" ContentType="{CT}.sheet.main+xml"/>'
            f'<Override PartName="/xl/worksheets/s1.xml" ContentType="{CT}.worksheet+xml"/></Types>',
        '_rels/.rels': f'<Relationships xmlns="{PKG}"><Relationship Id="r1" Target="xl/workbook.xml" '
                       f'Type="{REL}/officeDocument"/></Relationships>',
        'xl/workbook.xml': f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets><sheet name="销售" sheetId="1" '
                           'r:id="r1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels': f'<Relationships xmlns="{PKG}"><Relationship Id="r1" '
                                      f'Target="worksheets/s1.xml" Type="{REL}/worksheet"/></Relationships>',
        'xl/worksheets/s1.xml': sheet(rows),
    }
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, ('<?xml version="1.0" encoding="UTF-8"?>' + text).encode('utf-8'))


write('sale_lines.xlsx', [
    ['商品编号', '商品名称', '单价', '折扣', '数量', '备注'],
    ['G1', '螺丝', None, 0.9, 2, '第一行'],        # no price: the customer's
    [None, '螺母', 5, '九折', 3, "O'Brien的货"],   # by name; a discount that is no number
    ['G9', '不存在的商品', 1, 1, 1, None],
    ['G4', '无库存商品', 1, 1, 1, None],           # no stock row in the warehouse
    ['G3', '垫片', -1, 1, 1, None],
    ['G3', '垫片', 2, 1, None, None],
    ['G3', '垫片', 2, 1, 0, None],
    ['G2', '螺母', 100, 0, 2, None],               # discount 0: none
])

write('order_lines.xlsx', [
    ['商品编号', '商品名称', '单价', '折扣', '数量', '备注'],
    ['G1', '螺丝', 9, 0.9, 2, '加急'],
    ['G2', '螺母', None, 1, 3, None],              # an order takes no price in the sheet's place
    [None, '垫片', 2, None, 5, None],              # by name; no discount
])
