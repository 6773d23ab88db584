/*
 * Turns a publication category's code into its list row and its shown name. Two constant arrays
 * share one row index, so entry i of the names belongs to entry i of the codes. A name lookup
 * searches the codes for the row, then reads the name there.
 */
#include "document/PublicationCategories.h"

const std::array<QString, kPublicationCategoryCount> PublicationCategoryNames = {
    QStringLiteral("Flyers"),
    QStringLiteral("Signs-Placards"),
    QStringLiteral("Letterheads"),
    QStringLiteral("Address Labels"),
    QStringLiteral("CD/DVD Labels"),
    QStringLiteral("Brochures: Tri-Fold"),
    QStringLiteral("Brochures: Center-Fold"),
    QStringLiteral("Brochures: Quad-Fold"),
    QStringLiteral("Catalogs/Booklets"),
    QStringLiteral("Envelopes"),
    QStringLiteral("Postcards"),
    QStringLiteral("Invitation Cards"),
    QStringLiteral("Newsletters"),
    QStringLiteral("Advertisements"),
    QStringLiteral("Menus"),
    QStringLiteral("Name Badges"),
    QStringLiteral("General Publication"),
};

// Rows follow list order, not code value: code 13 stands at row 4 and code 4 at row 5. Reordering
// one array means reordering the other.
const std::array<PublicationCategory, kPublicationCategoryCount> PublicationCategoryCodes = {
    categoryFlyers,
    categorySignsPlacards,
    categoryLetterheads,
    categoryAddressLabels,
    categoryCdDvdLabels,
    categoryBrochuresTriFold,
    categoryBrochuresCenterFold,
    categoryBrochuresQuadFold,
    categoryCatalogsBooklets,
    categoryEnvelopes,
    categoryPostcards,
    categoryInvitationCards,
    categoryNewsletters,
    categoryAdvertisements,
    categoryMenus,
    categoryNameBadges,
    categoryGeneralPublication,
};

int PublicationCategoryRow(PublicationCategory code)
{
    for (int row = 0; row < kPublicationCategoryCount; ++row)
        if (PublicationCategoryCodes[size_t(row)] == code)
            return row;
    return -1;
}

QString PublicationCategoryName(PublicationCategory code)
{
    // Checked before indexing: -1 cast to size_t would lie far outside the array.
    const int row = PublicationCategoryRow(code);
    return row < 0 ? QString() : PublicationCategoryNames[size_t(row)];
}
