#pragma once
// The address book's property names, dictionary keys, labels and
// instant-message services. Labels are the platform's own texts; the vCard
// files carry them as TYPE values through one table (ABVCard).
#include <QString>

inline const QString kABUIDProperty = QStringLiteral("UID");
inline const QString kABModificationDateProperty = QStringLiteral("Modification");
inline const QString kABFirstNameProperty = QStringLiteral("First");
inline const QString kABLastNameProperty = QStringLiteral("Last");
inline const QString kABMiddleNameProperty = QStringLiteral("Middle");
inline const QString kABSuffixProperty = QStringLiteral("Suffix");
// The name's prefix ("Dr.").
inline const QString kABTitleProperty = QStringLiteral("Title");
inline const QString kABNicknameProperty = QStringLiteral("Nickname");
inline const QString kABOrganizationProperty = QStringLiteral("Organization");
inline const QString kABDepartmentProperty = QStringLiteral("ABDepartment");
inline const QString kABJobTitleProperty = QStringLiteral("JobTitle");
inline const QString kABNoteProperty = QStringLiteral("Note");
inline const QString kABBirthdayProperty = QStringLiteral("Birthday");
// A birthday without a year is held in the year 1604, as Apple's address
// book holds it (a leap year, so that 29 February stays a day).
constexpr int kABYearlessYear = 1604;
// Multi-values.
inline const QString kABAddressProperty = QStringLiteral("Address");
inline const QString kABURLsProperty = QStringLiteral("URLs");
inline const QString kABPhoneProperty = QStringLiteral("Phone");
inline const QString kABEmailProperty = QStringLiteral("Email");
inline const QString kABInstantMessageProperty = QStringLiteral("InstantMessage");
inline const QString kABOtherDatesProperty = QStringLiteral("ABOtherDates");

inline const QString kABGroupNameProperty = QStringLiteral("GroupName");

// Keys of an address value.
inline const QString kABAddressStreetKey = QStringLiteral("Street");
inline const QString kABAddressCityKey = QStringLiteral("City");
inline const QString kABAddressStateKey = QStringLiteral("State");
inline const QString kABAddressZIPKey = QStringLiteral("ZIP");
inline const QString kABAddressCountryKey = QStringLiteral("Country");
// The post-office box and the extended address (an apartment, a building)
// that vCards and the phone keep apart from the street.
inline const QString kABAddressPOBoxKey = QStringLiteral("POBox");
inline const QString kABAddressExtendedKey = QStringLiteral("Extended");

// Keys of an instant-message value, and its services.
inline const QString kABInstantMessageServiceKey = QStringLiteral("service");
inline const QString kABInstantMessageUsernameKey = QStringLiteral("username");
inline const QString kABInstantMessageServiceAIM = QStringLiteral("AIMInstant");
inline const QString kABInstantMessageServiceMSN = QStringLiteral("MSNInstant");
inline const QString kABInstantMessageServiceYahoo = QStringLiteral("YahooInstant");
inline const QString kABInstantMessageServiceSkype = QStringLiteral("SkypeInstant");
inline const QString kABInstantMessageServiceQQ = QStringLiteral("QQInstant");
inline const QString kABInstantMessageServiceGoogleTalk = QStringLiteral("GoogleTalkInstant");
inline const QString kABInstantMessageServiceICQ = QStringLiteral("ICQInstant");
inline const QString kABInstantMessageServiceJabber = QStringLiteral("JabberInstant");
// Any service the platform has no constant for.
inline const QString kABInstantMessageServiceOther = QStringLiteral("OtherInstant");

// Labels.
inline const QString kABHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABOtherLabel = QStringLiteral("_$!<Other>!$_");
inline const QString kABPhoneHomeLabel = kABHomeLabel;
inline const QString kABPhoneWorkLabel = kABWorkLabel;
inline const QString kABPhoneMobileLabel = QStringLiteral("_$!<Mobile>!$_");
inline const QString kABPhoneMainLabel = QStringLiteral("_$!<Main>!$_");
inline const QString kABPhoneHomeFAXLabel = QStringLiteral("_$!<HomeFAX>!$_");
inline const QString kABPhoneWorkFAXLabel = QStringLiteral("_$!<WorkFAX>!$_");
inline const QString kABPhonePagerLabel = QStringLiteral("_$!<Pager>!$_");
inline const QString kABPhoneiPhoneLabel = QStringLiteral("iPhone");
inline const QString kABEmailHomeLabel = kABHomeLabel;
inline const QString kABEmailWorkLabel = kABWorkLabel;
inline const QString kABAddressHomeLabel = kABHomeLabel;
inline const QString kABAddressWorkLabel = kABWorkLabel;
inline const QString kABAIMHomeLabel = kABHomeLabel;
inline const QString kABAnniversaryLabel = QStringLiteral("_$!<Anniversary>!$_");
