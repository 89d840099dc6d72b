/*
 * Shows the six stored sales prices of one goods and copies the picked one into the tgsj edit of
 * the window that asked for it. On show, FormActivate() finds that window through caller(), takes
 * the goods number from its gsn label and loads the prices. A button click or a double-click on a
 * price ends in choose(), which looks the window up again, writes the price and closes. An opener
 * that works by tag must therefore leave gDlgResult set until the dialog has closed.
 */
#include "sales/price.h"

#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/numtext.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Price::TF_Price(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Price"));
    setWindowTitle(QStringLiteral("商品售价选择"));
    auto* v = new QVBoxLayout(this);
    auto* head = new QLabel(QStringLiteral("商品售价："), this);
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    v->addWidget(head);
    auto* g = new QGridLayout;
    gsn = new QLabel(this);
    gsn->setObjectName(QStringLiteral("gsn"));
    gname = new QLabel(this);
    gname->setObjectName(QStringLiteral("gname"));
    g->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0, Qt::AlignRight);
    g->addWidget(gsn, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 0, Qt::AlignRight);
    g->addWidget(gname, 1, 1, 1, 2);
    static const char* captions[6] = {"0.预设售价：",   "1.一级批发价：", "2.二级批发价：",
                                      "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};
    static const char* edits[6] = {"tspsj", "tspsj1", "tspsj2", "tspsj3", "tspsj4", "tspsj5"};
    static const char* btns[6] = {"btnSpsj", "btnSpsj1", "btnSpsj2", "btnSpsj3", "btnSpsj4", "btnSpsj5"};
    // The index i ties the arrays together: captions, object names, the columns read in
    // FormActivate() and the argument of choose() all use it, so a moved row has to move in all of
    // them. Grid rows start two lower, below number and name: i = 3 sits in grid row 5.
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i + 2, 0, Qt::AlignRight);
        prices[i] = new QLineEdit(this);
        prices[i]->setObjectName(QLatin1String(edits[i]));
        prices[i]->setReadOnly(true);
        // QLineEdit has no double-click signal, so the dialog watches the edit's events in
        // eventFilter().
        prices[i]->installEventFilter(this);
        g->addWidget(prices[i], i + 2, 1);
        buttons[i] = new QPushButton(QStringLiteral("…"), this);
        buttons[i]->setObjectName(QLatin1String(btns[i]));
        buttons[i]->setFixedWidth(32);
        g->addWidget(buttons[i], i + 2, 2);
        connect(buttons[i], &QPushButton::clicked, this, guardedSlot([this, i] { choose(i); }));
    }
    auto* hint = new QLabel(QStringLiteral("双击价格或点\n击对应的按钮\n选择价格"), this);
    g->addWidget(hint, 2, 3, 6, 1, Qt::AlignTop);
    v->addLayout(g);
    auto* bh = new QHBoxLayout;
    bh->addStretch();
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    bh->addWidget(btnExit);
    v->addLayout(bh);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 340);
}

QWidget* TF_Price::caller() const
{
    // The tag names the line editor that opened the chooser; without one,
    // the nearest parent with a price edit.
    static const QHash<QString, QString> forms{{QStringLiteral("spxs"), QStringLiteral("TF_Spxs_Sele")},
                                               {QStringLiteral("xsth"), QStringLiteral("TF_Xsth_Sele")},
                                               {QStringLiteral("spdd"), QStringLiteral("TF_Spdd_Sele")}};
    // An empty or unknown tag gives an empty form name here and leads to the search by price edit
    // further down.
    const QString form = forms.value(gDlgResult);
    if (!form.isEmpty()) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (w->objectName() == form)
                return w;
        // The opener may not be among the parents, so the top-level windows are tried next. Hidden
        // ones are passed over, since a window that is not showing cannot be the one being edited.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == form && w->isVisible())
                return w;
        // A known tag whose window is not found ends here; falling through to the general search
        // could put the price into a different form.
        return nullptr;
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->findChild<QLineEdit*>(QStringLiteral("tgsj")))
            return w;
    return nullptr;
}

void TF_Price::FormActivate()
{
    QWidget* c = caller();
    auto labelText = [c](const char* name) {
        const QLabel* l = c ? c->findChild<QLabel*>(QLatin1String(name)) : nullptr;
        return l ? l->text() : QString();
    };
    // Without a caller both labels become empty. If the query then finds no goods, the six rows
    // show zero.
    gsn->setText(labelText("gsn"));
    gname->setText(labelText("gname"));
    const DataSet q =
        openQuerySelect(QStringLiteral("select g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn=?"),
                        {gsn->text()});
    static const char* cols[6] = {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
    for (int i = 0; i < 6; ++i) {
        setJeEdit(prices[i]);
        prices[i]->setText(numText(q.isEmpty() ? 0.0 : q.number(QLatin1String(cols[i]))));
    }
}

void TF_Price::choose(int i)
{
    // setText() raises textChanged but not textEdited, so an opener that reacts to typing has to
    // compare the text itself, as SalesPriceEditor::btnSpsjClick() does. With no caller or no tgsj
    // nothing is written, and the dialog closes all the same.
    if (QWidget* c = caller())
        if (auto* e = c->findChild<QLineEdit*>(QStringLiteral("tgsj")))
            e->setText(prices[i]->text());
    accept();
}

void TF_Price::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; they must not load the goods again.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

bool TF_Price::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 6; ++i)
            if (o == prices[i]) {
                guarded([&] { choose(i); });
                // Returning true consumes the double-click, so the edit does not also select its
                // text.
                return true;
            }
    return QDialog::eventFilter(o, e);
}

} // namespace velko
