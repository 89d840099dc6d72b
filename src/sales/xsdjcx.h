#pragma once
// The sales query: approved sales and sales returns, with the daily chart.
#include "docframe/docquerywindow.h"

namespace velko {

class SalesChartPanel;

class TF_Xsdjcx : public doc::DocQueryWindow {
    Q_OBJECT
public:
    explicit TF_Xsdjcx(QWidget* parent = nullptr);
    SalesChartPanel* chartPanel() const { return m_chart; }

protected:
    // While the chart's goods panel shows, F5 picks its goods and Esc hides it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    SalesChartPanel* m_chart = nullptr;
};

doc::QuerySpec xsdjcxSpec();

} // namespace velko
