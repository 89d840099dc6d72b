#include "sales/spxs_add2.h"

#include "core/db.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "docframe/stockquestion.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "sales/spxskind.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

namespace {

bool giftKcOn() { return isParaOn(gCsKc); }

// Replaces column `c` of a writer's extra columns, or adds it.
void setExtra(doc::HeadRow& x, const QString& c, const QVariant& v)
{
    for (auto& [col, val] : x)
        if (col == c) {
            val = v;
            return;
        }
    x << qMakePair(c, v);
}

// Gift goods of the warehouse only: a gift goods without a stock row there
// is not listed even with negative stock allowed.
void giftGoodsList(const doc::GoodsListFilter& f, doc::GoodsListSql& s)
{
    s = {};
    s.mode = QStringLiteral("2");
    s.orderBy = QStringLiteral("a.g_xspl desc,a.g_sn");
    s.base = QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_sj,a.g_xspl,"
                            "b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and a.g_iszp<>0 and "
                            "b.ck_sn=?");
    s.params = {f.ckSn};
    if (!giftKcOn())
        s.base += QStringLiteral(" and b.kc_sl>0");
    if (!f.classSn.isEmpty()) {
        s.base += QStringLiteral(" and a.gc_sn=?");
        s.params << f.classSn;
    }
}

// Stock below what is given: refused, or asked with negative stock allowed.
const doc::ShortStockTexts kGiftShort{QStringLiteral("库存数量小于出库数量，不能出库！"),
                                      QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")};

doc::DocKind makeGiftKind()
{
    doc::DocKind k = spxsKind();
    k.pickerCaption = QStringLiteral("增加商品(商品赠送)");
    k.editorCaption = QStringLiteral("商品信息(商品赠送)");
    k.goodsList = giftGoodsList;
    k.defaultPrice = [](const QString&, const QString&) { return 0.0; };
    k.defaultTax = [] { return 0.0; };
    k.pickerAsksDuplicate = false;
    const auto line = k.lineExtra;
    k.lineExtra = [line](doc::HeadRow& x, const doc::LineValues& v, const doc::DocHeader& h) {
        line(x, v, h);
        setExtra(x, QStringLiteral("ls_lsj"), 0.0);
        setExtra(x, QStringLiteral("t_zp"), kGiftMark);
    };
    const auto staged = k.stagedExtra;
    k.stagedExtra = [staged](doc::HeadRow& x, const doc::LineValues& v, const doc::DocHeader& h) {
        staged(x, v, h);
        setExtra(x, QStringLiteral("ts_lsj"), 0.0);
        setExtra(x, QStringLiteral("t_zp"), kGiftMark);
    };
    k.stageCheck = [](const QString& gSn, double qty, const QString& ckSn, QString& answer) {
        return doc::outboundStageOk(textNum(getKcSl(ckSn, gSn)), answer, kGiftShort, qty);
    };
    // A gift has no price: the checks are the quantity's and the stock's.
    k.editorLoaded = [](doc::LineEditor& ed, doc::DocEntry*) {
        ed.setPrice(0);
        ed.setDiscount(1);
        ed.setTax(0);
    };
    k.editorCheck = [](doc::LineEditor& ed, doc::DocEntry*) {
        return doc::outboundStockOk(textNum(getKcSl(ed.ckSn, ed.goods())), ed.Q, kGiftShort);
    };
    k.cellTyped = nullptr;
    return k;
}

} // namespace

const doc::DocKind& spxsGiftKind()
{
    static const doc::DocKind k = makeGiftKind();
    return k;
}

const doc::DocForms& spxsGiftForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Spxs"), QStringLiteral("TF_Spxs_Add2"),
                                 QStringLiteral("TF_Spxs_Sele2")};
    return f;
}

QString giftLineEditor(const QString& table, qint64 id)
{
    const QString mark = getSqlValue(QStringLiteral("select t_zp from %1 where id=?").arg(table), {id});
    return mark == kGiftMark ? spxsGiftForms().editor : QString();
}

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent) : doc::DocPicker(spxsGiftKind(), spxsGiftForms(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Add2"));
}

void TF_Spxs_Add2::showEvent(QShowEvent* e)
{
    doc::DocPicker::showEvent(e);
    // Gift goods of the sale's warehouse only: no list choices.
    chkCk->hide();
    chkGhs->hide();
    btnAdd->hide(); // no new goods among gifts
}

} // namespace velko
