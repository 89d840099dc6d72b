#!/usr/bin/env python3
"""Writes the built-in report templates of resources/report/ and their .qrc.

The templates are data (our own JSON format, see src/platform/report_template.h);
this script is how the defaults were laid out. Edit it and run it again to
change a default template: python3 tools/gen_templates.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'report')
DS = 'Q_GoodsPrin'
GRAY = '#eeeeee'


def text(x, y, w, h, t, size=None, bold=False, align=None, border=None, mask=None,
         fill=None, wrap=False, hide_zeros=False, valign=None):
    o = {'type': 'text', 'x': x, 'y': y, 'w': w, 'h': h, 'text': t}
    font = {}
    if size:
        font['size'] = size
    if bold:
        font['bold'] = True
    if font:
        o['font'] = font
    if align:
        o['align'] = align
    if valign:
        o['valign'] = valign
    if border:
        o['border'] = border
    if mask:
        o['mask'] = mask
    if fill:
        o['fill'] = fill
    if wrap:
        o['wrap'] = True
    if hide_zeros:
        o['hideZeros'] = True
    return o


def line(x, y, w, h, width=0.3):
    return {'type': 'line', 'x': x, 'y': y, 'w': w, 'h': h, 'lineWidth': width}


def barcode(x, y, w, h, t, sym='code128', show=True):
    o = {'type': 'barcode', 'x': x, 'y': y, 'w': w, 'h': h, 'text': t, 'symbology': sym,
         'font': {'size': 7}}
    if not show:
        o['showText'] = False
    return o


def template(title, bands, width=241, height=140, margins=(8, 6, 8, 6), variables=None, font=9):
    return {
        'format': 'velko-report', 'version': 1, 'title': title,
        'page': {'width': width, 'height': height, 'margins': list(margins)},
        'font': {'family': 'WenQuanYi Micro Hei', 'size': font},
        'variables': variables or {},
        'bands': bands,
    }


# Column kinds: (caption, field or expression, relative width, mask, align, total)
AMOUNT = '#,0.00'
PAGE_OF = '第 [Page#] 页 / 共 [TotalPages#] 页'


def col(caption, field, width, mask=None, align=None, total=False):
    return {'caption': caption, 'field': field, 'width': width, 'mask': mask,
            'align': align or ('right' if mask else 'left'), 'total': total}


def seq():
    return col('序号', '[Line#]', 6, align='center')


def goods_cols(code=True):
    c = [seq()]
    if code:
        c.append(col('商品编码', f'[{DS}.g_sn]', 14))
    c += [col('商品名称', f'[{DS}.g_name]', 30), col('规格型号', f'[{DS}.gg_name]', 14),
          col('单位', f'[{DS}.dw_name]', 7, align='center')]
    return c


def qty(field, caption='数量'):
    return col(caption, f'[{DS}.{field}]', 10, mask='#,0.##', total=True)


def price(field, caption='单价'):
    return col(caption, f'[{DS}.{field}]', 11, mask=AMOUNT)


def amount(field, caption='金额'):
    return col(caption, f'[{DS}.{field}]', 13, mask=AMOUNT, total=True)


def note(field):
    return col('备注', f'[{DS}.{field}]', 16)


def document(title, head, cols, totals, signs, width=241, height=140, title_expr=None,
             dataset=DS):
    """A document print: letterhead, title, head fields, bordered lines, totals,
    amounts in words, signatures and the page footer."""
    cw = width - 16
    total_w = sum(c['width'] for c in cols)
    xs = []
    x = 0.0
    for c in cols:
        w = round(cw * c['width'] / total_w, 2)
        xs.append((x, w))
        x += w
    xs[-1] = (xs[-1][0], round(cw - xs[-1][0], 2))

    # The number: the variable of a saved document's print, else the lines'
    # own number (an entry form printing from its controls).
    djh = f'[djh??{dataset}.gl_djh??]'
    # The whole head stands on every page: a page that comes apart from the
    # others still tells which document, party and warehouse it belongs to.
    title_objs = [
        text(0, 0, cw, 8, '[comName]', size=15, bold=True, align='center'),
        text(0, 8, cw, 8, title_expr or title, size=14, bold=True, align='center'),
        line(cw / 2 - 22, 16.3, 44, 0, 0.4), line(cw / 2 - 22, 17.1, 44, 0, 0.2),
        barcode(cw - 48, 1, 48, 9, djh, show=False),
        text(cw - 48, 10, 48, 5, f'No. {djh}', size=9, align='right'),
    ]
    rows = []
    for r, fields in enumerate(head):
        y = 19 + r * 5.5
        n = len(fields)
        slot = cw / 3
        for i, (label, expr) in enumerate(fields):
            span = 2 if (n == 2 and i == 1 and len(fields) == 2 and label.endswith('!')) else 1
            label = label.rstrip('!')
            rows.append(text(i * slot, y, slot * span, 5.5, f'{label}：{expr}'))
    header_band = {'type': 'pageHeader', 'height': 19 + max(1, len(head)) * 5.5 + 1.5,
                   'objects': title_objs + rows}

    col_band = {'type': 'columnHeader', 'height': 7, 'objects': [
        text(x, 0, w, 7, c['caption'], bold=True, align='center', border='all', fill=GRAY)
        for c, (x, w) in zip(cols, xs)]}
    detail = {'type': 'detail', 'dataset': dataset, 'height': 6.5, 'objects': [
        text(x, 0, w, 6.5, c['field'], align=c['align'], border='all', mask=c['mask'])
        for c, (x, w) in zip(cols, xs)]}

    summary_objs = []
    # Totals row under the line grid.
    first_total = next((i for i, c in enumerate(cols) if c['total']), len(cols))
    label_w = xs[first_total - 1][0] + xs[first_total - 1][1] if first_total > 0 else 0
    summary_objs.append(text(0, 0, label_w, 6.5, '合    计', bold=True, align='center', border='all'))
    for i in range(first_total, len(cols)):
        c = cols[i]
        x, w = xs[i]
        if c['total']:
            field = c['field'].strip('[]')
            summary_objs.append(text(x, 0, w, 6.5, f'[SUM({field})]', bold=True, align='right',
                                     border='all', mask=c['mask']))
        else:
            summary_objs.append(text(x, 0, w, 6.5, '', border='all'))
    y = 7.5
    for row in totals:
        slot = cw / len(row)
        for i, t in enumerate(row):
            summary_objs.append(text(i * slot, y, slot, 5.5, t))
        y += 5.5
    y += 1.5
    slot = cw / max(1, len(signs))
    for i, (label, expr) in enumerate(signs):
        summary_objs.append(text(i * slot, y, slot, 5.5, f'{label}：{expr}'))
    y += 6
    summary = {'type': 'summary', 'height': y, 'objects': summary_objs}

    footer = {'type': 'pageFooter', 'height': 5, 'objects': [
        text(0, 0.5, cw * 0.6, 4.5, '地址：[comAddress]  电话：[comTele]', size=7.5),
        text(cw * 0.6, 0.5, cw * 0.4, 4.5, f'{PAGE_OF}  打印：[Date] [Time]', size=7.5, align='right'),
    ]}
    return template(title, [header_band, col_band, detail, summary, footer],
                    width=width, height=height)


def list_report(title, landscape=True, subtitle='[date1]  至  [date2]', var='bTitle',
                dataset='frxDBDataset1'):
    """A list print of a window's grid: one column per shown field."""
    width, height = (297, 210) if landscape else (210, 297)
    cw = width - 20
    other = 'title' if var == 'bTitle' else 'bTitle'
    bands = [
        {'type': 'title', 'height': 17, 'objects': [
            text(0, 0, cw, 8, f'[{var}??{other}??{title}]', size=15, bold=True, align='center'),
            text(0, 8, cw, 5.5, f'[comName]    {subtitle}'.rstrip(), align='center'),
            line(0, 15.5, cw, 0, 0.4),
        ]},
        {'type': 'detail', 'dataset': dataset, 'height': 6, 'auto': True, 'objects': []},
        {'type': 'pageFooter', 'height': 6, 'objects': [
            line(0, 0.5, cw, 0, 0.2),
            text(0, 1, cw / 2, 5, '[comName]  [comTele]', size=7.5),
            text(cw / 2, 1, cw / 2, 5, f'{PAGE_OF}  打印：[Date] [Time]', size=7.5, align='right'),
        ]},
    ]
    return template(title, bands, width=width, height=height, margins=(10, 10, 10, 10))


def generic_document(title, var_title=None):
    """A document of a window whose lines come as a dataset of their own."""
    t = list_report(title, landscape=False, subtitle='单号：[djh]', var=var_title or 'title',
                    dataset='frxDBDataset1')
    t['page'] = {'width': 241, 'height': 140, 'margins': [8, 6, 8, 6]}
    cw = 241 - 16
    t['bands'][0]['objects'] = [
        text(0, 0, cw, 7, '[comName]', size=14, bold=True, align='center'),
        text(0, 7, cw, 7, f'[{var_title or "title"}??{title}]', size=13, bold=True, align='center'),
        text(0, 14, cw, 5, '单号：[djh]    日期：[jhDate]    [Note]', align='center'),
    ]
    t['bands'][0]['height'] = 20
    # A document's head on every page, not only on the first.
    t['bands'][0]['type'] = 'pageHeader'
    t['bands'][2]['objects'][0]['w'] = cw
    t['bands'][2]['objects'][1]['w'] = cw / 2
    t['bands'][2]['objects'][2]['x'] = cw / 2
    t['bands'][2]['objects'][2]['w'] = cw / 2
    return t


TEMPLATES = {}


def add(name, t):
    TEMPLATES[name] = t


SIGN_IN = [('制单', '[aName]'), ('审核', '[checker]'), ('经手人', '[uName]'), ('仓管', ''), ('供货方签字', '')]
SIGN_OUT = [('制单', '[aName]'), ('审核', '[checker]'), ('业务员', '[uName]'), ('仓管', ''), ('客户签收', '')]
SIGN_INNER = [('制单', '[aName]'), ('经手人', '[uName]'), ('审核', '[checker]'), ('仓管', '')]

# Purchase receipt (cgjh) and its version without purchase prices.
cgjh_head = [[('供货商', '[ghsName]'), ('联系人', '[ghsLxr]'), ('电话', '[ghsTele]')],
             [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('经手人', '[uName]')],
             [('地址', '[ghsAddress]'), ('发票号', '[fpno]'), ('备注', '[Note]')]]
add('cgjh', document('采购进货单', cgjh_head,
                     goods_cols() + [qty('jh_sl'), price('jh_taxdj'), amount('jh_zje'), note('jh_bz')],
                     [['应付金额：[xxyf|#,0.00]', '优惠：[xxyh|#,0.00]', '实付金额：[xxsf|#,0.00]', '运费：[yunfei|#,0.00]'],
                      ['金额大写：[yf]', '实付大写：[sf]', '上次欠款：[khqk|#,0.00]', '累计欠款：[ljqkje|#,0.00]']],
                     SIGN_IN))
add('cgjh2', document('采购进货单', cgjh_head,
                      goods_cols() + [qty('jh_sl'), col('生产厂商', f'[{DS}.g_sccs]', 16), note('jh_bz')],
                      [], SIGN_IN))
cgth_head = [[('供货商', '[ghsName]'), ('联系人', '[ghsLxr]'), ('电话', '[ghsTele]')],
             [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('经手人', '[uName]')],
             [('地址', '[ghsAddress]'), ('结算账户', '[Kmmc]'), ('备注', '[Note]')]]
add('cgth', document('采购退货单', cgth_head,
                     goods_cols() + [qty('th_sl'), price('th_taxdj'), amount('th_zje'), note('th_bz')],
                     [['金额大写：[yf]', '实退大写：[sf]']], SIGN_IN))
add('cgth2', document('采购退货单', cgth_head, goods_cols() + [qty('th_sl'), note('th_bz')], [], SIGN_IN))
cgd_head = [[('供货商', '[ghsName]'), ('联系人', '[ghsLxr]'), ('电话', '[ghsTele]')],
            [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('经手人', '[uName]  [uTele]')],
            [('地址', '[ghsAddress]'), ('供货商编号', '[ghsBh]'), ('备注', '[Note]')]]
add('cgd', document('采购订单', cgd_head,
                    goods_cols() + [qty('jh_sl'), price('jh_taxdj'), amount('jh_zje'), note('jh_bz')],
                    [['订单金额：[xxyf|#,0.00]', '预付金额：[xxsf|#,0.00]'], ['金额大写：[yf]', '预付大写：[sf]']],
                    SIGN_IN))
add('cgd2', document('采购订单', cgd_head, goods_cols() + [qty('jh_sl'), note('jh_bz')], [], SIGN_IN))

# Sales (spxs) with its retail-price and no-price versions.
kh_head = [[('客户', '[khName]'), ('联系人', '[khLxr]'), ('电话', '[khTele]')],
           [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('业务员', '[uName]')],
           [('地址', '[khAddress]'), ('结算账户', '[Kmmc]'), ('备注', '[Note]')]]
sale_totals = [['应收金额：[xxyf|#,0.00]', '优惠：[xxyh|#,0.00]', '实收金额：[xxsf|#,0.00]', '运费：[yunfei|#,0.00]'],
               ['金额大写：[yf]', '实收大写：[sf]', '上次欠款：[khqk|#,0.00]', '累计欠款：[ljqkje|#,0.00]']]
add('spxs', document('销售单', kh_head,
                     goods_cols() + [qty('ls_sl'), price('sj'), amount('ls_zje'), note('ls_bz')],
                     sale_totals, SIGN_OUT))
add('spxs2', document('销售单', kh_head,
                      goods_cols() + [qty('ls_sl'), price('ls_lsj', '零售价'), price('sj'), amount('ls_zje'),
                                      note('ls_bz')],
                      sale_totals, SIGN_OUT))
add('spxs4', document('销售单', kh_head, goods_cols() + [qty('ls_sl'), note('ls_bz')],
                      [['上次欠款：[khqk|#,0.00]', '累计欠款：[ljqkje|#,0.00]']], SIGN_OUT))
ret_totals = [['金额大写：[yf]', '实退大写：[sf]', '上次欠款：[khqk|#,0.00]', '累计欠款：[ljqkje|#,0.00]']]
add('xsth', document('销售退货单', kh_head,
                     goods_cols() + [qty('th_sl'), price('th_taxdj'), amount('th_zje'), note('th_bz')],
                     ret_totals, SIGN_OUT))
add('xsth2', document('销售退货单', kh_head,
                      goods_cols() + [qty('th_sl'), price('th_lsj', '零售价'), price('th_taxdj'), amount('th_zje'),
                                      note('th_bz')],
                      ret_totals, SIGN_OUT))
add('xsth4', document('销售退货单', kh_head, goods_cols() + [qty('th_sl'), note('th_bz')], [], SIGN_OUT))
add('xshh', document('商品换货单', kh_head,
                     goods_cols() + [qty('ls_sl'), price('ls_taxdj'), amount('ls_zje'), note('ls_bz')],
                     [['应收金额：[xxyf|#,0.00]', '实收金额：[xxsf|#,0.00]'], ['金额大写：[yf]', '实收大写：[sf]']],
                     SIGN_OUT))
xsd_head = kh_head
add('xsd', document('销售订单', xsd_head,
                    goods_cols() + [qty('ls_sl'), price('sj'), amount('ls_zje'), note('ls_bz')],
                    [['订单金额：[xxyf|#,0.00]', '预收金额：[xxsf|#,0.00]', '当前欠款：[khqk|#,0.00]'],
                     ['金额大写：[yf]', '预收大写：[sf]']], SIGN_OUT))
add('xsd2', document('销售订单', xsd_head, goods_cols() + [qty('ls_sl'), note('ls_bz')], [], SIGN_OUT))

# Inventory documents.
db_head = [[('调出仓库', '[ckOut]'), ('调入仓库', '[ckIn]'), ('日期', '[jhDate]')],
           [('经手人', '[uName]'), ('备注', '[Note]')]]
# The line amount is the price of the transfer-price parameter times the
# quantity: the cost (or purchase) price here, the preset sales price in kcdbd2.
add('kcdbd', document('库存调拨单', db_head,
                      goods_cols() + [qty('db_sl'), price('db_dj'), amount('db_zje')],
                      [['合计金额(按预设售价)：[yf]']], SIGN_INNER))
add('kcdbd2', document('库存调拨单', db_head,
                       goods_cols() + [qty('db_sl'), price('db_sj', '预设售价'), amount('db_zje')],
                       [['合计金额(按预设售价)：[yf]']], SIGN_INNER))
bs_head = [[('仓库', '[ckName]'), ('日期', '[jhDate]'), ('经手人', '[uName]')], [('备注', '[dNote]')]]
add('bsby', document('商品报损报溢单', bs_head,
                     goods_cols() + [qty('sl'), price('dj', '成本价'), amount('zje'), note('dnote')],
                     [], SIGN_INNER, title_expr='[title??商品报损报溢单]'))
add('bsby2', document('商品报损报溢单', bs_head, goods_cols() + [qty('sl'), note('dnote')],
                      [], SIGN_INNER, title_expr='[title??商品报损报溢单]'))
add('kcpdd', document('库存盘点单', [[('仓库', '[ckName]'), ('盘点日期', '[jhDate]'), ('备注', '[Note]')]],
                      goods_cols() + [qty('kc_sl', '账面数量'), qty('pd_sl', '实盘数量'), qty('cysl', '盈亏数量'),
                                      price('pd_dj', '成本价'), amount('pd_zje', '盈亏金额')],
                      [], [('盘点人', ''), ('复核', ''), ('仓管', ''), ('审核', '')]))
cf_head = [[('商品', '[gSn] [gName]'), ('规格', '[ggName] [colorName]'), ('单位', '[dwName]')],
           [('数量', '[cfSl|#,0.##]'), ('成本价', '[cfCbj|#,0.00]'), ('金额', '[cfZje|#,0.00]')],
           [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('经手人', '[uName]')], [('备注', '[cfNote]')]]
cf_cols = [seq(), col('商品编码', f'[{DS}.g_sn]', 14), col('商品名称', f'[{DS}.g_name]', 30),
           col('规格型号', f'[{DS}.gg_name]', 14), col('单位', f'[{DS}.dw_name]', 7, align='center'),
           col('仓库', f'[{DS}.ck_name]', 14)]
add('cfd', document('商品拆分单', cf_head, cf_cols + [qty('cf_sl'), price('cf_dj'), amount('cf_zje')], [],
                    [('制单', '[aName]'), ('经手人', '[uName]'), ('仓管', '')]))
add('cfd2', document('商品拆分单', cf_head, cf_cols + [qty('cf_sl')], [],
                     [('制单', '[aName]'), ('经手人', '[uName]'), ('仓管', '')]))
add('kbd', document('商品捆绑单', cf_head, cf_cols + [qty('kb_sl'), price('kb_dj'), amount('kb_zje')], [],
                    [('制单', '[aName]'), ('经手人', '[uName]'), ('仓管', '')]))
add('kbd2', document('商品捆绑单', cf_head, cf_cols + [qty('kb_sl')], [],
                     [('制单', '[aName]'), ('经手人', '[uName]'), ('仓管', '')]))
khjh_head = [[('客户', '[khName]'), ('联系人', '[khLxr]'), ('电话', '[khTele]')],
             [('日期', '[jhDate]'), ('仓库', '[ckName]'), ('经手人', '[uName]')],
             [('地址', '[khAddress]'), ('备注', '[Note]')]]
add('khjh', document('客户借货单', khjh_head,
                     goods_cols() + [qty('jh_sl', '借货数量'), qty('jh_hhsl', '还货数量'), price('jh_dj'),
                                     amount('jh_zje')],
                     [], SIGN_OUT, title_expr='客户[djName??借货]单'))

# Production and department documents.
sc_head = [[('生产部门', '[deName]'), ('仓库', '[ckName]'), ('日期', '[jhDate]')],
           [('经手人', '[uName]'), ('备注', '[Note]')]]
for name, title in (('scrkd', '生产入库单'), ('sctkd', '生产退库单')):
    add(name, document(title, sc_head,
                       goods_cols() + [qty('sc_sl'), price('sc_dj', '成本价'), amount('sc_zje'), note('sc_bz')],
                       [], SIGN_INNER))
    add(name + '2', document(title, sc_head, goods_cols() + [qty('sc_sl'), note('sc_bz')], [], SIGN_INNER))
ly_head = [[('部门', '[deName]'), ('仓库', '[ckName]'), ('日期', '[jhDate]')],
           [('经手人', '[uName]'), ('备注', '[Note]')]]
for name, title in (('bmlyd', '部门领用单'), ('bmthd', '部门退回单'), ('bmbfd', '部门报废单')):
    add(name, document(title, ly_head,
                       goods_cols() + [qty('ly_sl'), price('ly_dj', '成本价'), amount('ly_zje')],
                       [], SIGN_INNER))
    add(name + '2', document(title, ly_head, goods_cols() + [qty('ly_sl')], [], SIGN_INNER))

# Processing documents whose lines the windows hand over themselves.
for name, title in (('cpjgd', '产品加工单'), ('cpjgd2', '产品加工单'), ('wfjgd', '外发加工单'),
                    ('wfjgd2', '外发加工单')):
    add(name, generic_document(title))

# POS receipt on 80 mm roll paper.
pos_w = 80
pcw = pos_w - 8
add('posxsd', template('POS销售单', [
    {'type': 'pageHeader', 'height': 24, 'objects': [
        text(0, 0, pcw, 6, '[sTitle??POS销售单]', size=12, bold=True, align='center'),
        text(0, 6, pcw, 4.5, '单号：[Q_GoodsPrin.gl_djh]', size=8),
        text(0, 10.5, pcw, 4.5, '会员：[hybh] [hyname] [hymobile]', size=8),
        text(0, 15, pcw, 4.5, '卡内余额：[hyye|#,0.00]  积分：[hyjf]', size=8),
        line(0, 20, pcw, 0, 0.2),
        text(0, 20, pcw * 0.46, 4, '商品', size=8, bold=True),
        text(pcw * 0.46, 20, pcw * 0.16, 4, '数量', size=8, bold=True, align='right'),
        text(pcw * 0.62, 20, pcw * 0.18, 4, '单价', size=8, bold=True, align='right'),
        text(pcw * 0.80, 20, pcw * 0.20, 4, '金额', size=8, bold=True, align='right'),
    ]},
    {'type': 'detail', 'dataset': DS, 'height': 4.5, 'objects': [
        text(0, 0, pcw * 0.46, 4.5, f'[{DS}.g_name]', size=8),
        text(pcw * 0.46, 0, pcw * 0.16, 4.5, f'[{DS}.pos_sl]', size=8, align='right', mask='#,0.##'),
        text(pcw * 0.62, 0, pcw * 0.18, 4.5, f'[{DS}.zhdj]', size=8, align='right', mask=AMOUNT),
        text(pcw * 0.80, 0, pcw * 0.20, 4.5, f'[{DS}.pos_zje]', size=8, align='right', mask=AMOUNT),
    ]},
    {'type': 'summary', 'height': 24, 'objects': [
        line(0, 0.5, pcw, 0, 0.2),
        text(0, 1, pcw, 4.5, f'合计：[SUM({DS}.pos_sl)|#,0.##] 件   [SUM({DS}.pos_zje)|#,0.00]', size=8, bold=True),
        text(0, 5.5, pcw, 4.5, f'应付：[{DS}.pos_yfje|#,0.00]  [yf]', size=8),
        text(0, 10, pcw, 4.5, f'实付：[{DS}.pos_sfje|#,0.00]  [sf]', size=8),
        text(0, 15, pcw, 4.5, '打印：[Date] [Time]', size=7.5),
        text(0, 19.5, pcw, 4.5, '谢谢惠顾，欢迎再次光临！', size=8, align='center'),
    ]},
    {'type': 'pageFooter', 'height': 4.5, 'objects': [
        text(0, 0, pcw, 4.5, PAGE_OF, size=7.5, align='center'),
    ]},
], width=pos_w, height=200, margins=(4, 4, 4, 4), font=8))

# Barcode labels: four columns of labels on A4, one per row of the dataset.
add('txm', template('条码标签', [
    {'type': 'detail', 'dataset': 'frxDBDataset1', 'height': 25, 'columns': 4, 'objects': [
        {'type': 'rect', 'x': 1, 'y': 1, 'w': 45.5, 'h': 23, 'lineWidth': 0.1, 'color': '#999999'},
        text(2, 1.5, 43.5, 5, '[frxDBDataset1.g_name]', size=8, bold=True, align='center'),
        barcode(4, 7, 39.5, 13, '[frxDBDataset1.tm_code]', sym='code39'),
        text(2, 19.5, 43.5, 4, '￥[frxDBDataset1.g_sj|#,0.00]', size=8, align='center'),
    ]},
], width=210, height=297, margins=(10, 10, 10, 10)))

# Price tags: three tags across.
add('goodsprice', template('商品标价签', [
    {'type': 'detail', 'dataset': DS, 'height': 36, 'columns': 3, 'objects': [
        {'type': 'rect', 'x': 1, 'y': 1, 'w': 61, 'h': 34, 'lineWidth': 0.3},
        text(2, 1.5, 59, 6, f'[{DS}.company]', size=9, bold=True, align='center'),
        line(1, 7.5, 61, 0, 0.2),
        text(3, 8, 57, 5.5, f'品名：[{DS}.g_name]', size=9),
        text(3, 13.5, 57, 5, f'规格：[{DS}.gg_name]   单位：[{DS}.dw_name]', size=8),
        text(3, 18.5, 57, 5, f'产地：[{DS}.g_sccs]', size=8),
        text(3, 24, 30, 10, f'￥[{DS}.g_sj|#,0.00]', size=16, bold=True),
        barcode(33, 24.5, 28, 9.5, f'[{DS}.g_sptm]', show=True),
    ]},
], width=210, height=297, margins=(10, 10, 10, 10)))

# List prints of the windows: the title comes from the window (bTitle or title).
LISTS = {
    # purchasing
    'cgjhdsh': '采购进货待审核表', 'cgjhdjb': '采购进货单据表', 'cgjhhzb': '采购进货汇总表', 'cgjhmxb': '采购进货明细表',
    'cgthdsh': '采购退货待审核表', 'cgthdjb': '采购退货单据表', 'cgthhzb': '采购退货汇总表', 'cgthmxb': '采购退货明细表',
    'scrkdsh': '生产入库待审核表', 'scrkdjb': '生产入库单据表', 'scrkhzb': '生产入库汇总表', 'scrkmxb': '生产入库明细表',
    'sctkdsh': '生产退库待审核表', 'sctkdjb': '生产退库单据表', 'sctkhzb': '生产退库汇总表', 'sctkmxb': '生产退库明细表',
    'rktjb': '入库统计表', 'thtjb': '退货统计表', 'jthcxdjb': '进退货查询单据表', 'jthcxhzb': '进退货查询汇总表',
    'jthmxb': '进退货明细表',
    # sales
    'spxsdsh': '商品销售待审核表', 'spxsdjb': '商品销售单据表', 'spxshzb': '商品销售汇总表', 'spxsmxb': '商品销售明细表',
    'xsthdsh': '销售退货待审核表', 'xsthdjb': '销售退货单据表', 'xsthhzb': '销售退货汇总表', 'xsthmxb': '销售退货明细表',
    'bmlydsh': '部门领用待审核表', 'bmlydjb': '部门领用单据表', 'bmlyhzb': '部门领用汇总表', 'bmlymxb': '部门领用明细表',
    'bmlyhzbbm': '部门领用部门汇总表', 'bmlycx': '部门领用综合查询',
    'bmthdsh': '部门退回待审核表', 'bmthdjb': '部门退回单据表', 'bmthhzb': '部门退回汇总表', 'bmthmxb': '部门退回明细表',
    'cktjb': '出库统计表', 'tktjb': '退库统计表', 'xsdjcxdjb': '销售单据查询单据表', 'xsdjcxhzb': '销售单据查询汇总表',
    # inventory
    'kccx': '库存查询表', 'kcdbdsh': '库存调拨待审核表', 'kcdbdjb': '库存调拨单据表', 'kcdbhzb': '库存调拨汇总表',
    'kcdbmxb': '库存调拨明细表', 'kcpddsh': '库存盘点待审核表', 'kcpddjb': '库存盘点单据表', 'kcpdmxb': '库存盘点明细表',
    'bsbydsh': '报损报溢待审核表', 'bsbydjb': '报损报溢单据表', 'bsbyhzb': '报损报溢汇总表', 'bsbymxb': '报损报溢明细表',
    'sjtxkc': '库存提醒表',
    # statistics
    'jxctjmxb': '进销存统计明细表', 'jxctjhzb': '进销存统计汇总表', 'shdzd': '收货对账单', 'fhdzd': '发货对账单',
    'fhcbdjb': '发货成本单据表', 'fhcbhzb': '发货成本汇总表', 'xsmldjb': '销售毛利单据表', 'xsmlhzb': '销售毛利汇总表',
    'ywyxsdjb': '业务员销售单据表', 'ywyxshzb': '业务员销售汇总表', 'ywyxsmxb': '业务员销售明细表',
    'ywyxstc': '业务员提成汇总表', 'ywylrtc': '业务员提成明细表',
    # finance
    'yskmxb': '应收款明细表', 'yskglhzb': '应收款汇总表', 'yskglmxb': '应收款管理明细表',
    'yfkmxb': '应付款明细表', 'yfkglhzb': '应付款汇总表', 'yfkglmxb': '应付款管理明细表',
    'xjyhdsh': '现金银行待审核表', 'xjyhmxb': '现金银行明细表', 'xjyhhzb': '现金银行汇总表',
    'fyjsrdsh': '费用及收入待审核表', 'fyjsrmxb': '费用及收入明细表', 'fyjsrhzb': '费用及收入汇总表',
    # master data
    'spxxgl': '商品信息表', 'ghsgl': '供货商信息表', 'khgl': '客户信息表', 'user': '员工信息表', 'ckgl': '仓库信息表',
}
# Lists of master data and of the stock on hand cover no date range.
UNDATED = ('spxxgl', 'ghsgl', 'khgl', 'user', 'ckgl', 'kccx', 'sjtxkc')
for name, title in LISTS.items():
    add(name, list_report(title, landscape=name not in ('ckgl', 'user'),
                          subtitle='' if name in UNDATED else '[date1]  至  [date2]'))

# Single vouchers and entries of the finance windows.
for name, title in (('yskdj', '应收款单'), ('yfkdj', '应付款单'), ('ysyfysk', '应收款单'), ('ysyfyfk', '应付款单'),
                    ('ysksk', '收款单'), ('yfkfk', '付款单'), ('ysyfskd', '收款单'), ('ysyffkd', '付款单'),
                    ('xjyhd', '现金银行单'), ('fyd', '费用单')):
    add(name, generic_document(title))


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.endswith('.fr3'):
            os.remove(os.path.join(OUT, old))
    names = sorted(TEMPLATES)
    for name in names:
        with open(os.path.join(OUT, name + '.fr3'), 'w', encoding='utf-8') as f:
            json.dump(TEMPLATES[name], f, ensure_ascii=False, indent=1)
            f.write('\n')
    with open(os.path.join(OUT, 'report.qrc'), 'w', encoding='utf-8') as f:
        f.write('<RCC>\n  <qresource prefix="/report">\n')
        for name in names:
            f.write(f'    <file>{name}.fr3</file>\n')
        f.write('  </qresource>\n</RCC>\n')
    print(f'{len(names)} templates written to {os.path.normpath(OUT)}')


if __name__ == '__main__':
    main()
