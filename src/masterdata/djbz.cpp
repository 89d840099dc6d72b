/*
 * Shows a two-tab dialog for picking a remark, and a small card for adding or editing one. Each
 * grid sits on a model over its own DataSet, and grid selection moves that data set's cursor, so
 * the button handlers read the current record and need no row argument. The data sets are opened
 * when the dialog is shown, not in the constructor. Add and modify run the card, whose save goes
 * through djbzSave; afterwards the list is queried again and a row is selected.
 */
#include "masterdata/djbz.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/params.h"
#include "core/pickback.h"
#include "masterdata/djbz_service.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

TF_Djbz::TF_Djbz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Djbz"));
    setWindowTitle(QStringLiteral("单据备注信息设置"));
    tabs = new QTabWidget(this);
    gridDjbz = new Grid(tabs);
    gridDjbz->setObjectName(QStringLiteral("gridDjbz"));
    auto* m1 = new DataSetModel(m_notes, this);
    m1->setCaptions({{"dj_sn", "编号"}, {"dj_name", "内容"}});
    gridDjbz->setModel(m1);
    gridLs = new Grid(tabs);
    gridLs->setObjectName(QStringLiteral("gridLs"));
    auto* m2 = new DataSetModel(m_history, this);
    m2->setCaptions({{"j_note", "内容"}});
    gridLs->setModel(m2);
    gridLs->setRowNumbersVisible(true);
    tabs->addTab(gridDjbz, QStringLiteral("单据常用备注信息"));
    tabs->addTab(gridLs, QStringLiteral("单据备注录入历史"));

    auto* buttons = new QHBoxLayout;
    // The handlers are passed as member pointers and run inside guarded(). Auto-default is
    // switched off because QDialog would otherwise let Enter press one of these buttons.
    auto button = [this, buttons](const QString& text, const char* name, void (TF_Djbz::*fn)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, fn] { guarded([this, fn] { (this->*fn)(); }); });
    };
    button(QStringLiteral("新增"), "btnAdd", &TF_Djbz::btnAddClick);
    button(QStringLiteral("修改"), "btnModi", &TF_Djbz::btnModiClick);
    button(QStringLiteral("删除"), "btnDele", &TF_Djbz::btnDeleClick);
    buttons->addStretch();
    button(QStringLiteral("确定"), "btnOK", &TF_Djbz::btnOKClick);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs, 1);
    lay->addLayout(buttons);
    resize(640, 440);

    // A grid reports a negative row when nothing is selected; the cursor then stays where it was.
    for (const auto& [g, ds] : {std::pair{gridDjbz, &m_notes}, std::pair{gridLs, &m_history}})
        connect(g, &Grid::currentRowChanged, this, [set = ds](int row) {
            if (row >= 0)
                set->moveTo(row);
        });
    // The cursor is moved first because btnOKClick reads the current record of m_notes, not the
    // clicked row.
    connect(gridDjbz, &Grid::rowDoubleClicked, this, [this](int row) {
        m_notes.moveTo(row);
        guarded([this] { btnOKClick(); });
    });
}

void TF_Djbz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Reloading then would throw away the user's tab and row.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_Djbz::FormActivate()
{
    setFormFont(this);
    tabs->setCurrentIndex(0);
    m_notes.open(QLatin1String(kDjbzListSql));
    m_history.open(QLatin1String(kDjbzHistorySql));
    gridDjbz->hideColumns({QStringLiteral("id"), QStringLiteral("dj_pl")});
}

void TF_Djbz::btnAddClick()
{
    TF_Djbz_Add dlg(QStringLiteral("1"), {}, {}, this);
    if (runModal(dlg) == QDialog::Accepted) {
        m_notes.requery();
        // The list is ordered by id, so the note just inserted is looked for at the end.
        m_notes.last();
        gridDjbz->setCurrentRow(m_notes.recNo());
    }
}

void TF_Djbz::btnModiClick()
{
    if (m_notes.isEmpty())
        return;
    // The row number is kept because requery reopens the list. An edit leaves the id alone, and
    // with it the note's place in the order.
    const int row = m_notes.recNo();
    TF_Djbz_Add dlg(QStringLiteral("2"), m_notes.text(QStringLiteral("dj_sn")), m_notes.text(QStringLiteral("dj_name")),
                    this);
    if (runModal(dlg) == QDialog::Accepted) {
        m_notes.requery();
        m_notes.moveTo(row);
        gridDjbz->setCurrentRow(row);
    }
}

void TF_Djbz::btnDeleClick()
{
    if (m_notes.isEmpty())
        return;
    if (djbzDelete(m_notes.text(QStringLiteral("dj_sn"))))
        m_notes.requery();
}

void TF_Djbz::btnOKClick()
{
    DataSet& ds = tabs->currentIndex() == 0 ? m_notes : m_history;
    const QString field = tabs->currentIndex() == 0 ? QStringLiteral("dj_name") : QStringLiteral("j_note");
    // With no current record an empty text is handed back, and the dialog still closes as
    // accepted.
    const QString text = ds.isEmpty() || ds.eof() ? QString() : ds.text(field);
    pickBack(QStringLiteral("TF_Djbz"), text);
    accept();
}

// Only the flag "2" means modify; any other value opens the card for adding.
TF_Djbz_Add::TF_Djbz_Add(const QString& flag, const QString& sn, const QString& text, QWidget* parent)
    : CardDialog(flag == QLatin1String("2") ? CardMode::Modify : CardMode::Add, parent), btnFlag(flag), m_sn(sn),
      m_text(text)
{
    setObjectName(QStringLiteral("TF_Djbz_Add"));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(64);
    tname->setMinimumWidth(320);
    installKeyFilter(tname);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("内容："), tname);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
}

void TF_Djbz_Add::FormActivate()
{
    if (btnFlag == QLatin1String("2")) {
        setWindowTitle(QStringLiteral("修改常用备注信息"));
        tname->setText(m_text);
    } else {
        setWindowTitle(QStringLiteral("增加常用备注信息"));
        tname->clear();
    }
    tname->setFocus();
}

void TF_Djbz_Add::btnSaveClick()
{
    // An empty code tells djbzSave to insert, so m_sn is passed only when modifying. After a
    // refusal the card stays open with the typed text.
    if (!djbzSave(btnFlag == QLatin1String("2") ? m_sn : QString(), tname->text()))
        return;
    accept();
}

} // namespace velko
