/*
 * Builds a cover beside a column with the book's title and highlight count. Everything is made in
 * the constructor from the inputs and the strings; of the inputs only the cover address is kept as
 * a member, for coverUrl(). The widgets belong to the header through Qt's parent links, so the
 * pointers it hands out last as long as it does.
 */
#include "screens/highlights/highlight_book_header.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

HighlightBookHeader::HighlightBookHeader(const Inputs& inputs, const AppStrings& strings,
                                         QWidget* parent)
    : QWidget(parent)
    , _coverUrl(inputs.coverUrl) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _cover = new MivoBookCover({.coverUrl = inputs.coverUrl,
                                .images = inputs.images,
                                .title = inputs.title,
                                .author = QString(),
                                .radius = 8,
                                .titleSize = 7},
                               this);
    _cover->setFixedWidth(coverWidth);
    // The height comes from the cover's own rule for the 40 px width, which keeps its proportions.
    _cover->setFixedHeight(_cover->heightForWidth(coverWidth));
    row->addWidget(_cover, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // Equal stretches above and below keep the two lines centred beside the cover.
    texts->addStretch(1);
    _title = new DirectedText(inputs.title, MivoText::heading().withSize(18), this);
    _title->setMaxLines(2);
    _title->setEllipsis(true);
    _title->setHeading(true);
    texts->addWidget(_title);
    _count = new DirectedText(
        strings.text(QStringLiteral("highlightsCount"), {{QStringLiteral("n"), inputs.count}}),
        MivoText::caption(), this);
    _count->setHeading(true);
    texts->addWidget(_count);
    texts->addStretch(1);
    row->addLayout(texts, 1);
}

} // namespace mivo
