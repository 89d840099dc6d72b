/*
 * Lays out the bottom band of the entry tab for kinds with a money side: a grid of captioned edits
 * and, below it, a strip for choosing the account that starts hidden. The kind's DocPieces flags
 * decide what is built, so a pointer such as tsfje or tfpno stays null when its flag is off.
 * comUser and btnUser are placed here but made elsewhere, so they must exist before the call.
 * Typing a paid amount goes straight into the served entry's header; the other edits are not
 * connected to it here.
 */
#include "docframe/docwindow.h"

#include "core/apperror.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "docframe/docui.h"
#include "platform/keyfilter.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// The edit starts at 0 instead of empty, so a new document shows a figure before anything is
// typed. The object name passed in matches the member that receives the edit.
QLineEdit* moneyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    setJeEdit(e);
    e->setText(QStringLiteral("0"));
    e->setMinimumWidth(90);
    return e;
}

} // namespace

// The entry tab's money footer for kinds with a
// money side: amount due and paid, settlement and its account, employee,
// original number, note, invoice, freight and packing.
void DocWindow::buildMoneyFooter(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    auto* foot = new QGridLayout;
    // A caption at (row, col) right-aligned, its widget beside it; the caption goes with the widget.
    auto add = [&](int row, int col, const QString& text, QWidget* w) {
        QLabel* l = label(tab, text);
        // Keyed by the widget, so the pair can be found and hidden together. Widgets put into the
        // grid without this lambda, such as comJsfs and tfpje, get no entry here.
        m_captions.insert(w, l);
        foot->addWidget(l, row, col, Qt::AlignRight);
        // A pair takes two columns: add(0, 2, ...) puts the caption in column 2 and the edit in
        // column 3.
        foot->addWidget(w, row, col + 1);
    };
    if (pc.due) {
        tyfje = moneyEdit(tab, "tyfje");
        tyfje->setReadOnly(true);
        // Shown, not typed: the symbol and separators make the figure longer than a typed amount.
        tyfje->setMaxLength(32767);
        add(0, 0, m_kind.text("due", QStringLiteral("应付金额：")), tyfje);
    }
    if (pc.paid) {
        tsfje = moneyEdit(tab, "tsfje");
        tsfje->setReadOnly(!pc.paidTyped);
        add(0, 2, m_kind.text("paid", QStringLiteral("实付金额：")), tsfje);
        // textEdited fires for typing and not for setText, so a figure filled in by code does not
        // write itself back. entry() is looked up when the signal fires, so after setEntry the
        // amount goes to the entry served then.
        connect(tsfje, &QLineEdit::textEdited, this, [this] { entry().header.paid = textNum(tsfje->text()); });
    }
    if (pc.settlement) {
        comJsfs = new QComboBox(tab);
        comJsfs->setObjectName(QStringLiteral("comJsfs"));
        // Wide enough for its longest item ("余款记入应付帐") whatever the window's width.
        comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        foot->addWidget(comJsfs, 0, 4);
    }
    comUser->setMinimumWidth(120);
    auto* userBox = new QHBoxLayout;
    userBox->addWidget(comUser, 1);
    userBox->addWidget(btnUser);
    foot->addWidget(label(tab, QStringLiteral("经办人：")), 0, 5, Qt::AlignRight);
    foot->addLayout(userBox, 0, 6);
    if (pc.originalNumber) {
        tsn2 = new QLineEdit(tab);
        tsn2->setObjectName(QStringLiteral("tsn2"));
        tsn2->setMaxLength(16);
        installKeyFilter(tsn2);
        add(1, 0, QStringLiteral("原始单号："), tsn2);
    }
    tnote = new QLineEdit(tab);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(200);
    installKeyFilter(tnote);
    btnDjbz = button(tab, "btnDjbz", QStringLiteral("…"));
    btnDjbz->setFixedWidth(28);
    auto* noteBox = new QHBoxLayout;
    noteBox->addWidget(tnote, 1);
    noteBox->addWidget(btnDjbz);
    foot->addWidget(label(tab, QStringLiteral("备         注：")), 1, 2, Qt::AlignRight);
    // Spans columns 3 to 6, so the note ends flush with the employee box of row 0.
    foot->addLayout(noteBox, 1, 3, 1, 4);
    if (pc.invoice) {
        tfpno = new QLineEdit(tab);
        tfpno->setObjectName(QStringLiteral("tfpno"));
        tfpno->setMaxLength(32);
        installKeyFilter(tfpno);
        tfpje = moneyEdit(tab, "tfpje");
        add(2, 0, QStringLiteral("发票号："), tfpno);
        // No caption of its own: the amount follows the invoice number in column 2, which leaves
        // columns 3 to 6 for freight and packing.
        foot->addWidget(tfpje, 2, 2);
    }
    if (pc.freight) {
        tyf = moneyEdit(tab, "tyf");
        tbzf = moneyEdit(tab, "tbzf");
        add(2, 3, QStringLiteral("运         费："), tyf);
        add(2, 5, QStringLiteral("包装费："), tbzf);
    }
    v->addLayout(foot);

    if (pc.settlement) {
        RzPanel_Yhzh = new QFrame(tab);
        RzPanel_Yhzh->setObjectName(QStringLiteral("RzPanel_Yhzh"));
        auto* yh = new QHBoxLayout(RzPanel_Yhzh);
        yh->addWidget(label(RzPanel_Yhzh, m_kind.text("account", QStringLiteral("同时选择付款账户："))));
        comYhzh = new QComboBox(RzPanel_Yhzh);
        comYhzh->setObjectName(QStringLiteral("comYhzh"));
        comYhzh->setMinimumWidth(160);
        yh->addWidget(comYhzh);
        auto* btnYhzhClose = button(RzPanel_Yhzh, "btnYhzhClose", QStringLiteral("X"));
        btnYhzhClose->setFixedWidth(28);
        yh->addWidget(btnYhzhClose);
        yh->addStretch();
        RzPanel_Yhzh->hide();
        v->addWidget(RzPanel_Yhzh);
        connect(btnYhzhClose, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    }
    connect(btnDjbz, &QPushButton::clicked, this, slot([this] {
                // The tag stands in the global while openForm runs and is cleared when it returns,
                // so the next form opened does not find this kind's tag.
                gPickCaller = m_kind.pickerTag;
                openForm(QStringLiteral("TF_Djbz"), this, QStringLiteral("单据备注信息设置"));
                gPickCaller.clear();
            }));
    btnDjbz->hide();
}

} // namespace velko::doc
