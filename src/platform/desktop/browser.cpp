/*
 * Fills a dialog with a viewer for a local page, above a Back and a Close button. Setting the
 * source loads the text and its pictures through `Browser`, and the `sourceChanged` signal then
 * has the loaded document restyled, tables first and paragraphs after. The same happens for each
 * page reached by a link or by Back. The signal must be connected before the first source is set,
 * or that page would keep Qt's own spacing.
 */
#include "platform/desktop/browser.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

constexpr int TEXT_POINTS = 11;

// In the desktop's pixels.
constexpr int PAGE_MARGIN = 20, PARAGRAPH_GAP = 10, CELL_PADDING = 5;
constexpr QSize LARGEST_PICTURE(780, 360);

constexpr QRgb SHADE = 0xF1EDF5;

void style_table(QTextTable& table) {
    QTextTableFormat format = table.format();
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(CELL_PADDING);
    format.setTopMargin(PARAGRAPH_GAP);
    format.setBottomMargin(PARAGRAPH_GAP);
    table.setFormat(format);
    // Row 0 is the heading row of a Markdown table.
    for (int column = 0; column < table.columns(); ++column) {
        QTextTableCell heading = table.cellAt(0, column);
        QTextCharFormat shaded = heading.format();
        shaded.setBackground(QColor(SHADE));
        heading.setFormat(shaded);
    }
}

void style_paragraph(const QTextBlock& block) {
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockCodeLanguage)) {
        format.setBackground(QColor(SHADE));  // Each of its lines is a block.
    } else if (!cursor.currentTable() && !block.textList()) {
        // Headings below the top level get 20 pixels above them, and other text gets 10. Text in
        // tables and lists is passed over, so rows and items stay close together.
        format.setTopMargin(format.headingLevel() > 1 ? 2 * PARAGRAPH_GAP : PARAGRAPH_GAP);
        format.setBottomMargin(PARAGRAPH_GAP);
    }
    cursor.setBlockFormat(format);
}

// Left to itself, Qt sets Markdown with no room between its parts.
void style_page(QTextDocument& page) {
    page.setDocumentMargin(PAGE_MARGIN);
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) style_table(*table);
    }
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        style_paragraph(block);
    }
}

// Makes wide pictures fit the page.
class Browser : public QTextBrowser {
protected:
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant file = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) return file;
        const QImage picture = QImage::fromData(file.toByteArray());
        // Data that Qt cannot decode is handed on as it came.
        if (picture.isNull()) return file;
        // Bounding by the picture's own size keeps small ones from being enlarged. One of 1560 by
        // 360 is bounded to 780 by 360, and keeping its shape makes it 780 by 180.
        return picture.scaled(picture.size().boundedTo(LARGEST_PICTURE), Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
    }
};

}  // namespace

void fill_browser(QDialog& dialog, const QString& path) {
    dialog.setWindowTitle(QFileInfo(path).fileName());
    auto* browser = new Browser;
    browser->setFont(QFont(browser->font().family(), TEXT_POINTS));
    browser->setOpenExternalLinks(true);
    QObject::connect(browser, &QTextBrowser::sourceChanged,
                     [browser] { style_page(*browser->document()); });
    if (QFileInfo::exists(path)) {
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        browser->setPlainText(path + " is not there.");
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* back = buttons->addButton("Back", QDialogButtonBox::ResetRole);
    // There is no history yet. From here on `backwardAvailable` switches the button.
    back->setEnabled(false);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Adding the widgets to the dialog's layout makes the dialog their parent, and it deletes them
    // with itself.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(browser);
    layout->addWidget(buttons);
}
