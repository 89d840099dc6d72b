#pragma once
// The daily sales chart of the sales query: per day the net amount, quantity
// or gross profit of the posted sales and returns, as bars or a line, for all
// goods or one goods chosen from a goods panel.
#include "core/dataset.h"
#include "docframe/docquery.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QChartView;
class QChart;

namespace velko {
class DataSetModel;
class Grid;

// The content of the chart: the items of its content box.
enum class ChartContent { Amount = 0, Quantity = 1, Profit = 2 };

// Labels and values of the series for a content (widget-free).
struct ChartSeries {
    QStringList labels;
    QList<double> values;
};
ChartSeries chartSeries(const QVector<doc::DayPoint>& days, ChartContent content);

class SalesChartPanel : public QWidget {
    Q_OBJECT
public:
    // `filter` gives the query's current search state.
    explicit SalesChartPanel(std::function<doc::QueryFilter()> filter, QWidget* parent = nullptr);
    ~SalesChartPanel() override;

    // Set-up of an opening: quantity, bars.
    void reset();
    // The daily search over all goods (empties the goods key).
    void search();
    // Redraws from the last points without querying.
    void redraw();
    // The per-goods chart of the goods panel's current row.
    void pickGoods();
    void showGoodsPanel(bool on);
    bool goodsPanelShown() const;
    void filterGoods(const QString& text);

    const QVector<doc::DayPoint>& points() const { return m_points; }
    QString pickedGoods() const { return m_gSn; }
    QComboBox* contentBox() const { return comNr; }
    QRadioButton* lineChoice() const { return rQxt; }
    QRadioButton* barChoice() const { return rZxt; }
    QLineEdit* goodsKey() const { return tTjtKey; }
    Grid* goodsGrid() const { return cxGrid6; }
    QChart* chart() const;
    DataSet& goodsSet() { return m_goods; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<doc::QueryFilter()> m_filter;
    QVector<doc::DayPoint> m_points;
    QString m_gSn;
    DataSet m_goods;
    DataSetModel* m_goodsModel = nullptr;
    QComboBox* comNr = nullptr;
    QRadioButton *rQxt = nullptr, *rZxt = nullptr;
    QLineEdit* tTjtKey = nullptr;
    QPushButton* btnGoods = nullptr;
    QChartView* m_view = nullptr;
    QWidget* RzPanel_Goods = nullptr;
    Grid* cxGrid6 = nullptr;
};

} // namespace velko
