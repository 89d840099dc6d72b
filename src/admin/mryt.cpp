/*
 * Shows one usage tip at a time and remembers which one was seen. A showing loads the start-up box
 * and then today's tip. Putting a tip on screen goes through show(), which also records it, so
 * m_id, the label and the stored row move together. Paging asks for the neighbour of m_id, and
 * closing stores the box once more.
 */
#include "admin/mryt.h"

#include "admin/daily_service.h"
#include "core/apperror.h"
#include "core/db.h"
#include "core/params.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Mryt::TF_Mryt(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("TF_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("操作提示"), this);
    auto* bl = new QVBoxLayout(box);
    lTip = new QLabel(box);
    lTip->setObjectName(QStringLiteral("lTip"));
    lTip->setWordWrap(true);
    lTip->setFixedWidth(290);
    lTip->setMinimumHeight(110);
    lTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bl->addWidget(lTip);
    lay->addWidget(box);
    auto* row = new QHBoxLayout;
    chkShow = new QCheckBox(QStringLiteral("启动时显示"), this);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    row->addWidget(chkShow);
    row->addStretch();
    btnPrior = new QPushButton(QStringLiteral("上一贴"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral("下一贴"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnPrior, btnNext, btnExit}) {
        // Otherwise QDialog would let Enter press one of these buttons.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    connect(btnPrior, &QPushButton::clicked, this, guardedSlot([this] { btnPriorClick(); }));
    connect(btnNext, &QPushButton::clicked, this, guardedSlot([this] { btnNextClick(); }));
    connect(btnExit, &QPushButton::clicked, this, guardedSlot([this] { btnExitClick(); }));
}

TF_Mryt* TF_Mryt::create(QWidget* parent)
{
    if (getSqlValue(QStringLiteral("select id from jxc_mryt order by id limit 1")).isEmpty())
        return nullptr;
    return new TF_Mryt(parent);
}

bool TF_Mryt::FormActivate()
{
    setFormFont(this);
    // Has to come before show(), which writes the box back along with the tip: from a box not yet
    // loaded it would store the wrong state.
    chkShow->setChecked(tipShowAtStart());
    const Tip t = tipForToday();
    if (t.id == 0)
        return false;
    show(t.id, t.text);
    return true;
}

void TF_Mryt::show(qint64 id, const QString& text)
{
    m_id = id;
    lTip->setText(text);
    recordTip(id, chkShow->isChecked());
}

void TF_Mryt::btnNextClick()
{
    const Tip t = neighbourTip(m_id, true);
    // With id 0 there is no neighbour, and the tip on screen stays.
    if (t.id != 0)
        show(t.id, t.text);
}

void TF_Mryt::btnPriorClick()
{
    const Tip t = neighbourTip(m_id, false);
    if (t.id != 0)
        show(t.id, t.text);
}

void TF_Mryt::btnExitClick() { reject(); }

// QDialog leads Esc and the title bar's close button here too. The box is stored at this point
// because ticking it without paging afterwards has written nothing yet.
void TF_Mryt::reject()
{
    guarded([this] { storeTipShowAtStart(chkShow->isChecked()); });
    QDialog::reject();
}

} // namespace velko
