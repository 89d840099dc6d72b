/*
 * Builds two frames of the entry tab and connects them: a party list with search, sort and edit
 * buttons, hidden at first, and a barcode strip with an options menu. In the party list the search
 * and sort controls go through ghsFilter and openPartyList, the grid shows m_ghs through its
 * model, a change of row moves the cursor of m_ghs, and btnGhsOKClick takes the party chosen. The
 * add form is called through the globals gDlgResult and gPickCaller, set before it opens and
 * cleared afterwards. tghs and btnSeleGhs must be built before the party panel.
 */
#include "docframe/docwindow.h"

#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "docframe/docui.h"
#include "docframe/partypane.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::doc {

// The entry tab's party panel (the list of suppliers, customers or
// departments that opens over the header) and the barcode panel, for the
// kinds whose pieces ask for them.
void DocWindow::buildPartyPanel(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    RzPanelGhs = new QFrame(tab);
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelGhs"));
    RzPanelGhs->setFrameShape(QFrame::StyledPanel);
    auto* gv = new QVBoxLayout(RzPanelGhs);
    auto* gh = new QHBoxLayout;
    gh->addWidget(label(RzPanelGhs, m_kind.text("partyPanel", QStringLiteral("查找供货商(F2)："))));
    tkey = new QLineEdit(RzPanelGhs);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(tghs->toolTip());
    installKeyFilter(tkey);
    gh->addWidget(tkey, 1);
    comSx = new QComboBox(RzPanelGhs);
    comSx->setObjectName(QStringLiteral("comSx"));
    comSx->addItems({QStringLiteral("编号顺序"), QStringLiteral("编号倒序")});
    gh->addWidget(comSx);
    auto* btnGhsAdd = button(RzPanelGhs, "btnGhsAdd", QStringLiteral("添加(F8)"));
    QPushButton* btnGhsModi = pc.partyModify ? button(RzPanelGhs, "btnGhsModi", QStringLiteral("修改(F9)")) : nullptr;
    auto* btnGhsOK = button(RzPanelGhs, "btnGhsOK", QStringLiteral("确定(F5)"));
    auto* btnGhsExit = button(RzPanelGhs, "btnGhsExit", QStringLiteral("退出(Esc)"));
    // btnGhsModi is null for kinds without partyModify. The list fixes the order of the buttons
    // and the test skips the gap.
    for (QPushButton* b : {btnGhsAdd, btnGhsModi, btnGhsOK, btnGhsExit})
        if (b)
            gh->addWidget(b);
    gv->addLayout(gh);
    cxGridGhsView = new Grid(RzPanelGhs);
    cxGridGhsView->setObjectName(QStringLiteral("cxGridGhsView"));
    m_ghsModel = new DataSetModel(m_ghs, this);
    m_ghsModel->setCaptions({{"ghs_sn", "编号"},
                             {"ghs_name", "供货商名称"},
                             {"ghs_lxr", "联系人"},
                             {"ghs_tele", "联系电话"},
                             {"ghs_address", "联系地址"},
                             {"gt_name", "供货商类型"}});
    cxGridGhsView->setModel(m_ghsModel);
    cxGridGhsView->setMinimumHeight(220);
    gv->addWidget(cxGridGhsView);
    RzPanelGhs->hide();
    v->addWidget(RzPanelGhs);

    connect(btnSeleGhs, &QPushButton::clicked, this, slot([this] {
                // The account strip exists only for kinds with a settlement piece, so it may be
                // null here.
                if (RzPanel_Yhzh)
                    RzPanel_Yhzh->hide();
                // The empty key is passed directly and tkey keeps its old text. Since that text
                // does not change, textChanged does not fire and the old search is not applied
                // again.
                ghsFilter(QString());
                RzPanelGhs->show();
                // The last search stays, selected: what is typed replaces it.
                tkey->setFocus();
                tkey->selectAll();
            }));
    // Typing in the header's party edit opens the list; a name put there by code does not, because
    // textEdited ignores setText.
    connect(tghs, &QLineEdit::textEdited, this, slot([this] {
                RzPanelGhs->show();
                ghsFilter(tghs->text().trimmed());
            }));
    connect(tkey, &QLineEdit::textChanged, this, slot([this] { ghsFilter(tkey->text().trimmed()); }));
    connect(comSx, &QComboBox::currentIndexChanged, this, slot([this] {
                // The index is the sort order passed as text: "0" for ascending numbers, "1" for
                // descending. With m_settingUp set, code can move the box without starting a
                // query.
                if (!m_settingUp)
                    openPartyList(QString::number(comSx->currentIndex()));
            }));
    connect(btnGhsOK, &QPushButton::clicked, this, slot([this] { btnGhsOKClick(); }));
    connect(cxGridGhsView, &Grid::rowDoubleClicked, this, slot([this] { btnGhsOKClick(); }));
    // The modify button reads the party from the cursor of m_ghs, so the cursor has to follow the
    // row highlighted in the grid.
    connect(cxGridGhsView, &Grid::currentRowChanged, this, [this](int r) { m_ghs.moveTo(r); });
    connect(btnGhsExit, &QPushButton::clicked, RzPanelGhs, &QWidget::hide);
    connect(btnGhsAdd, &QPushButton::clicked, this, slot([this] {
                // The tag is the question and the tag with a 9 behind it the answer: for a tag
                // "ab", `saved` below is true only if the form left "ab9" in gDlgResult. The
                // default supplier form is opened without this question.
                if (!m_kind.partyAddForm.isEmpty())
                    gDlgResult = m_kind.pickerTag;
                if (!m_kind.partyAddCaller.isEmpty())
                    gPickCaller = m_kind.partyAddCaller;
                openForm(m_kind.partyAddForm.isEmpty() ? QStringLiteral("TF_Ghsgl_Add") : m_kind.partyAddForm, this,
                         m_kind.text("partyAdd", QStringLiteral("添加供货商")));
                if (!m_kind.partyAddCaller.isEmpty())
                    gPickCaller.clear();
                // Read before the global is cleared on the next line; the other order would lose
                // the answer.
                const bool saved = gDlgResult == m_kind.pickerTag + QLatin1Char('9');
                gDlgResult.clear();
                m_settingUp = true;
                // Descending order puts the highest number on top, and the first() below relies on
                // the new party being there. The flag keeps the index change from opening the list
                // once more before the explicit call.
                comSx->setCurrentIndex(1);
                m_settingUp = false;
                openPartyList(QStringLiteral("1"));
                // A customer just added is the one picked.
                if (saved && !m_ghs.isEmpty()) {
                    m_ghs.first();
                    btnGhsOKClick();
                }
            }));
    if (btnGhsModi)
        connect(btnGhsModi, &QPushButton::clicked, this, slot([this] {
                    if (m_ghs.isEmpty())
                        return;
                    if (!m_kind.partyModiForm.isEmpty()) {
                        // The modify dialog edits the shared list's current party: the one of the panel.
                        if (m_kind.partyLocate)
                            m_kind.partyLocate(m_ghs.text(m_kind.partyCol));
                        openForm(m_kind.partyModiForm, this, m_kind.text("partyModi", QStringLiteral("修改供货商")));
                        // Opened again in the order chosen in comSx, so the changed data shows
                        // without the sort jumping back.
                        openPartyList(QString::number(comSx->currentIndex()));
                        return;
                    }
                    // The shared supplier list has a cursor of its own, so it is moved to the
                    // panel's supplier before the dialog opens.
                    Q_Ghsxx.locate(QStringLiteral("ghs_sn"), m_ghs.value(QStringLiteral("ghs_sn")));
                    openForm(QStringLiteral("TF_Ghsgl_Modi"), this, QStringLiteral("修改供货商"));
                    openGhsQuery();
                    // The panel holds its own set of rows, so it is opened again from the shared
                    // list's SQL to show the change.
                    m_ghs.open(Q_Ghsxx.sql());
                }));
}

void DocWindow::buildBarcodePanel(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    RzPanel_Tm = new QFrame(tab);
    RzPanel_Tm->setObjectName(QStringLiteral("RzPanel_Tm"));
    RzPanel_Tm->setFrameShape(QFrame::StyledPanel);
    auto* th = new QHBoxLayout(RzPanel_Tm);
    th->addWidget(label(RzPanel_Tm, QStringLiteral("条码：")));
    tSptm = new QLineEdit(RzPanel_Tm);
    tSptm->setObjectName(QStringLiteral("tSptm"));
    tSptm->setMinimumWidth(260);
    th->addWidget(tSptm);
    auto* btnPanelMenu = button(RzPanel_Tm, "btnPanelMenu", QStringLiteral("选项"));
    th->addWidget(btnPanelMenu);
    if (pc.barcodeClose) {
        auto* btnPanelClose = button(RzPanel_Tm, "btnPanelClose", QStringLiteral("X"));
        btnPanelClose->setFixedWidth(28);
        th->addWidget(btnPanelClose);
        connect(btnPanelClose, &QPushButton::clicked, RzPanel_Tm, &QWidget::hide);
    }
    th->addStretch();
    PopupMenu_Tm = new QMenu(this);
    // This entry hides the strip also for kinds that have no close button.
    PopupMenu_Tm->addAction(QStringLiteral("隐藏条码输入面板(&X)"), RzPanel_Tm, &QWidget::hide);
    if (pc.barcodeNoDuplicate) {
        // Stays null for kinds without this piece, so code that reads the check mark has to test
        // the pointer first.
        actNoDup = PopupMenu_Tm->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
        actNoDup->setCheckable(true);
    }
    actOpenEditor = PopupMenu_Tm->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenEditor->setCheckable(true);
    v->addWidget(RzPanel_Tm);
    // A scanner that ends its code with Enter lands here just as typing does. tSptmEnter is
    // virtual, so a kind's own version runs.
    connect(tSptm, &QLineEdit::returnPressed, this, slot([this] { tSptmEnter(); }));
    // The point is relative to the button: the menu opens 40 pixels left of its top left corner
    // and 13 below it.
    connect(btnPanelMenu, &QPushButton::clicked, this,
            [this, btnPanelMenu] { PopupMenu_Tm->popup(btnPanelMenu->mapToGlobal(QPoint(-40, 13))); });
}

} // namespace velko::doc
