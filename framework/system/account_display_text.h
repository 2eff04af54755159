// Account display texts: the readable text of an account (branch name, account number, currency
// name, company name, joined by a separator) and the way back from its parts to the codes.
//
// Names come from the system parameter tables (g_SysProperty: NEWHOSTPARAM "NCBBKNBR" and
// "SYCCYNBR") and from the store's company list "SYS:CORP:PROPCORPS". A number or name that is
// not found gives an empty part or an empty result; exceptions of the store or of the language
// layer pass to the caller. No state; callable from any thread registered with the store.
#pragma once

#include <string>

// The branch name and separator (when branch is not empty), the account number (always), the
// separator and currency name (when currency is not empty), the separator and company name (when
// company is not empty).
std::string BuildAccountDisplayText(const std::string& branch, const std::string& account,
                                    const std::string& currency, const std::string& company,
                                    std::string separator);
// The non-empty pieces of text between separators, joined again by the separator.
std::string RemoveEmptyParts(const std::string& text, const std::string& separator);
// BuildAccountDisplayText with ", ", then RemoveEmptyParts: a name not found leaves no stray
// separator.
std::string AccountDisplayText(const std::string& branch, const std::string& account,
                               const std::string& currency, const std::string& company);

// The codes back from an account text cut at separator; empty when the text has too few parts.
// Part 1: the branch number whose name equals it.
std::string AccountKeyBranchName(const std::string& text, const std::string& separator);
// Part 2 itself.
std::string AccountKeyAccountNumber(const std::string& text, const std::string& separator);
// Part 3: the currency number whose name equals it.
std::string AccountKeyCurrencyName(const std::string& text, const std::string& separator);
// Part 4: the first company number, in number order, whose name equals it.
std::string AccountKeyCorpName(const std::string& text, const std::string& separator);
