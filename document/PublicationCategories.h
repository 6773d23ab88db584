#pragma once
// Publication categories: the code stored with a publication (its category,
// m_nCategory, and the file), the name each one is shown under, and the
// order in which the new-publication dialog lists them. A category's
// templates live in "Templates/Cat" + its code.

#include <QString>
#include <array>

// The code of a publication's category.
using PublicationCategory = int;

// The codes. They are stored in files, so they never change.
enum PublicationCategoryCode : int {
    categoryFlyers = 0,
    categorySignsPlacards = 1,
    categoryLetterheads = 2,
    categoryAddressLabels = 3,
    categoryBrochuresTriFold = 4,
    categoryCatalogsBooklets = 5,
    categoryEnvelopes = 6,
    categoryPostcards = 7,
    categoryInvitationCards = 8,
    categoryNewsletters = 9,
    categoryAdvertisements = 10,
    categoryMenus = 11,
    categoryNameBadges = 12,
    categoryCdDvdLabels = 13,
    categoryBrochuresCenterFold = 41,
    categoryBrochuresQuadFold = 42,
    categoryGeneralPublication = 99
};

inline constexpr int kPublicationCategoryCount = 17;

// The names of the categories in list order, as the new-publication dialog
// lists them and the design view's caption shows them.
extern const std::array<QString, kPublicationCategoryCount> PublicationCategoryNames;
// The code of each list row.
extern const std::array<PublicationCategory, kPublicationCategoryCount> PublicationCategoryCodes;

// The list row of a code; -1 for a code that is no category.
int PublicationCategoryRow(PublicationCategory code);
// The name of a code; empty for a code that is no category.
QString PublicationCategoryName(PublicationCategory code);
