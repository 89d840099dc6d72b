#include "sales/prinsele.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velko {

TF_PrinSele::TF_PrinSele(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择打印单据样式"));
    auto* lay = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("请选择需要的单据样式："), this);
    lay->addWidget(m_label);
    rPrin1 = new QRadioButton(this);
    rPrin2 = new QRadioButton(this);
    rPrin3 = new QRadioButton(this);
    rPrin1->setObjectName(QStringLiteral("rPrin1"));
    rPrin2->setObjectName(QStringLiteral("rPrin2"));
    rPrin3->setObjectName(QStringLiteral("rPrin3"));
    for (QRadioButton* b : {rPrin1, rPrin2, rPrin3})
        lay->addWidget(b);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    // The choice is made by the click itself; both buttons only close.
    connect(rPrin1, &QRadioButton::clicked, this, &TF_PrinSele::rPrin1Click);
    connect(rPrin2, &QRadioButton::clicked, this, &TF_PrinSele::rPrin2Click);
    connect(rPrin3, &QRadioButton::clicked, this, &TF_PrinSele::rPrin3Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PrinSele::FormActivate()
{
    m_activated = true;
    if (gFontSize > 0) {
        QFont f = font();
        f.setPointSize(gFontSize);
        setFont(f);
    }
    if (gPrinType == QLatin1String("spxs")) {
        rPrin1->setText(QStringLiteral("销售单"));
        rPrin2->setText(QStringLiteral("销售单(不含售价)"));
        rPrin3->setText(QStringLiteral("销售单(含零售价)"));
        rPrin3->setVisible(true);
        if (gPrinSpxs.isEmpty()) gPrinSpxs = QStringLiteral("spxs.fr3");
        if (gPrinSpxs == QLatin1String("spxs.fr3")) rPrin1->setChecked(true);
        else if (gPrinSpxs == QLatin1String("spxs4.fr3")) rPrin2->setChecked(true);
        else if (gPrinSpxs == QLatin1String("spxs2.fr3")) rPrin3->setChecked(true);
    } else if (gPrinType == QLatin1String("cgjh")) {
        rPrin1->setText(QStringLiteral("采购进货单"));
        rPrin2->setText(QStringLiteral("采购进货单(无进价)"));
        rPrin3->setVisible(false);
        if (gPrinCgjh.isEmpty()) gPrinCgjh = QStringLiteral("cgjh.fr3");
        if (gPrinCgjh == QLatin1String("cgjh.fr3")) rPrin1->setChecked(true);
        else if (gPrinCgjh == QLatin1String("cgjh2.fr3")) rPrin2->setChecked(true);
    }
}

void TF_PrinSele::rPrin1Click()
{
    if (gPrinType == QLatin1String("spxs")) gPrinSpxs = QStringLiteral("spxs.fr3");
    else if (gPrinType == QLatin1String("cgjh")) gPrinCgjh = QStringLiteral("cgjh.fr3");
}

void TF_PrinSele::rPrin2Click()
{
    if (gPrinType == QLatin1String("spxs")) gPrinSpxs = QStringLiteral("spxs4.fr3");
    else if (gPrinType == QLatin1String("cgjh")) gPrinCgjh = QStringLiteral("cgjh2.fr3");
}

void TF_PrinSele::rPrin3Click()
{
    if (gPrinType == QLatin1String("spxs")) gPrinSpxs = QStringLiteral("spxs2.fr3");
}

void TF_PrinSele::showEvent(QShowEvent* e)
{
    if (!m_activated) FormActivate();
    QDialog::showEvent(e);
}

void TF_PrinSele::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e); // Esc rejects
}

QString choosePrintStyle(const QString& type, QWidget* parent)
{
    gPrinType = type;
    {
        TF_PrinSele dlg(parent);
        dlg.FormActivate();
        runModal(dlg);
    }
    gPrinType.clear();
    return type == QLatin1String("cgjh") ? gPrinCgjh : gPrinSpxs;
}

} // namespace velko
