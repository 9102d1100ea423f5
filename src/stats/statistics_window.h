// StatisticsWindow, the statistics window: the IP, TCP, UDP and ICMP counters on five pages.

#pragma once

#include "platform/network/protocol_statistics.h"
#include "stats/stats_refresh.h"
#include "stats/value_cells.h"
#include "widgets/image_list.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class QTableWidget;

namespace zl::lang {
class Language;
}

namespace zl::stats {

// The statistics window: the IP, TCP, UDP and ICMP counters on five pages, one shown at a time, all
// of them kept current four times a second while the window is open. Its texts come from the language files,
// each in English where the file lacks it (or without a language).
class StatisticsWindow final : public QWidget, private ValueCells {
    Q_OBJECT
public:
    static constexpr int RefreshInterval = 250; // ms

    explicit StatisticsWindow(std::unique_ptr<platform::ProtocolStatistics> source, QWidget* parent = nullptr,
                              const lang::Language* language = nullptr);

    // Opens a new window over its owner, modal, with every value filled; it is deleted when closed.
    static StatisticsWindow* openModal(std::unique_ptr<platform::ProtocolStatistics> source, QWidget* owner,
                                       const lang::Language* language = nullptr);

    // Selects the TCP page and writes every value once; runs before the window is first shown.
    void load();

    // The page code of the page shown: "tcp", "ip", "udp", "in" or "out".
    const char* currentPage() const { return m_currentPage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text of a key in the current language, or the English one where there is none.
    QString text(const char* key, const char* english) const;
    void buildList(const StatsPage& page);
    void selectPage(const char* code);
    void applyCurrentPage();
    void refresh();
    void setValueText(std::size_t page, std::size_t row, const std::string& text) override;

    std::unique_ptr<platform::ProtocolStatistics> m_source;
    const lang::Language* m_language;
    StatsRefresh m_values;
    std::vector<QTableWidget*> m_lists;
    const char* m_currentPage = "tcp";
    const widgets::BackgroundPicture m_background;
    QTimer m_refreshTimer;
};

} // namespace zl::stats
