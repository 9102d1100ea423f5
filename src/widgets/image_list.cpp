#include "widgets/image_list.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

namespace zl::widgets {

namespace {
// The size background.svg is drawn for; the main window shows it down to the bottom of its button row.
constexpr QSize BackgroundSize(657, 458);

// A picture read from its file only when it is first drawn or measured: a window then reads only the
// pictures it shows, once it is on the screen, and a window started hidden reads none.
class PictureOnFirstUse final : public QIconEngine {
public:
    explicit PictureOnFirstUse(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        picture().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return picture().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return picture().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new PictureOnFirstUse(m_path); }
    QString key() const override { return QStringLiteral("PictureOnFirstUse"); }
    bool isNull() override { return false; }

private:
    const QIcon& picture()
    {
        if (m_picture.isNull())
            m_picture = QIcon(m_path);
        return m_picture;
    }

    QString m_path;
    QIcon m_picture;
};

} // namespace

QIcon programPicture(const QString& name)
{
    const QString path = ":/pictures/" + name;
    return QFile::exists(path) ? QIcon(new PictureOnFirstUse(path)) : QIcon();
}

QIcon buttonPicture(int index)
{
    return programPicture(QStringLiteral("buttons/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon trayPicture(int index)
{
    // Loaded once and kept to the end: icons must not outlive the application's teardown.
    static const auto* pictures = [] {
        auto* loaded = new std::array<QIcon, 4>;
        for (std::size_t i = 0; i < loaded->size(); ++i)
            (*loaded)[i] = programPicture(QStringLiteral("tray/%1.svg").arg(i + 1));
        return loaded;
    }();
    if (index < 1 || index > static_cast<int>(pictures->size()))
        return {};
    return (*pictures)[static_cast<std::size_t>(index - 1)];
}

BackgroundPicture::BackgroundPicture(QString name) : m_name(std::move(name))
{
}

BackgroundPicture::~BackgroundPicture() = default;

void BackgroundPicture::paint(QPainter& painter) const
{
    if (!m_renderer)
        m_renderer = std::make_unique<QSvgRenderer>(":/pictures/" + m_name);
    if (m_renderer->isValid())
        m_renderer->render(&painter, QRectF(QPointF(0, 0), BackgroundSize));
}

} // namespace zl::widgets
