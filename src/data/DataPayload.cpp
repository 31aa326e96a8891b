// The data file's payload: encoded from scratch as text, and kept encoded as bytes
// between saves so that a save encodes only what changed.
#include "Data.h"

#include "Duration.h"
#include "FieldCodec.h"

#include <algorithm>

namespace horavel {
namespace {

constexpr TextView kHead = u"input=";
// More changed records than this between two saves (a merge, a long run of corrections):
// encoding them all again costs less than moving the bytes behind each one.
constexpr std::size_t kMaxChanged = 16;

void appendAscii(PayloadBytes& out, TextView ascii)
{
    for (const char16_t c : ascii)
        out.push_back(static_cast<char>(c));
}

} // namespace

std::size_t Data::payloadSize() const
{
    // The payload takes its whole length at once, so that a long name is copied into it
    // once, not again each time it outgrows its room. Totals a clock can reach have at
    // most 15 digits.
    constexpr std::size_t totalText = 16;
    std::size_t size = kHead.size();
    for (std::size_t i = 0; i < names.size(); ++i)
        size += encodedFieldSize(names[i]) + encodedFieldSize(started[i]) + 3 * div.size() +
                div_block.size() + 2 * totalText;
    return size;
}

Text Data::payload() const
{
    Text out;
    out.reserve(payloadSize());
    out += kHead;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += div_block;
        appendEncodedField(out, names[i]);
        out += div;
        appendEncodedField(out, started[i]);
        out += div;
        out += wholeNumberText(ms_runtime[i]);
        out += div;
        out += wholeNumberText(ms_paused[i]);
    }
    return out;
}

void Data::encodeRecord(PayloadBytes& out, int j) const
{
    const auto i = static_cast<std::size_t>(j);
    appendEncodedFieldBytes(out, names[i]);
    appendAscii(out, div);
    appendEncodedFieldBytes(out, started[i]);
    appendAscii(out, div);
    appendAscii(out, wholeNumberText(ms_runtime[i]));
    appendAscii(out, div);
    appendAscii(out, wholeNumberText(ms_paused[i]));
}

void Data::encodeAll()
{
    PayloadBytes out;
    out.reserve(payloadSize());
    appendAscii(out, kHead);
    std::vector<std::size_t> at;
    at.reserve(names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            appendAscii(out, div_block);
        at.push_back(out.size());
        encodeRecord(out, static_cast<int>(i));
    }
    at.push_back(out.size() + div_block.size());
    // A new buffer rather than one grown in place: the last one may be much larger.
    m_encoded.bytes = std::move(out);
    m_encoded.at = std::move(at);
    m_encoded.changed.clear();
    m_encoded.valid = true;
}

std::string_view Data::payloadBytes()
{
    if (!m_encoded.valid || m_encoded.at.size() != names.size() + 1) {
        encodeAll();
        return m_encoded.bytes;
    }
    PayloadBytes record;
    for (const int j : m_encoded.changed) {
        const auto k = static_cast<std::size_t>(j);
        record.clear();
        encodeRecord(record, j);
        std::vector<std::size_t>& at = m_encoded.at;
        const std::size_t begin = at[k];
        const std::size_t length = at[k + 1] - div_block.size() - begin;
        // Mostly the same length (a total that gained no digit): overwritten in place.
        m_encoded.bytes.replace(begin, length, record);
        if (record.size() != length) {
            for (std::size_t m = k + 1; m < at.size(); ++m)
                at[m] = at[m] + record.size() - length;
        }
    }
    m_encoded.changed.clear();
    return m_encoded.bytes;
}

void Data::flush()
{
    m_host.sendPayload(payloadBytes());
}

void Data::totalsChanged(int j)
{
    if (!m_encoded.valid || !valid(j))
        return;
    std::vector<int>& changed = m_encoded.changed;
    if (std::find(changed.begin(), changed.end(), j) != changed.end())
        return;
    if (changed.size() >= kMaxChanged) {
        m_encoded.valid = false;
        return;
    }
    changed.push_back(j);
}

void Data::encodedAdd()
{
    // The new project is the last one; with none before it the next save encodes it.
    std::vector<std::size_t>& at = m_encoded.at;
    if (!m_encoded.valid || at.size() != names.size() || names.size() < 2) {
        m_encoded.valid = false;
        return;
    }
    appendAscii(m_encoded.bytes, div_block);
    at.back() = m_encoded.bytes.size();
    encodeRecord(m_encoded.bytes, getNumberOfProjects() - 1);
    at.push_back(m_encoded.bytes.size() + div_block.size());
}

void Data::encodedDelete(int j)
{
    // `j` is gone from the lists already; the bytes still hold its record.
    std::vector<std::size_t>& at = m_encoded.at;
    if (!m_encoded.valid || at.size() != names.size() + 2 || names.empty()) {
        m_encoded.valid = false;
        return;
    }
    const auto k = static_cast<std::size_t>(j);
    PayloadBytes& bytes = m_encoded.bytes;
    if (k + 2 < at.size()) {
        // The record and the separator after it.
        const std::size_t length = at[k + 1] - at[k];
        bytes.erase(at[k], length);
        at.erase(at.begin() + j);
        for (std::size_t m = k; m < at.size(); ++m)
            at[m] -= length;
    } else {
        // The last record, and the separator before it.
        bytes.erase(at[k] - div_block.size());
        at.erase(at.begin() + j);
        at.back() = bytes.size() + div_block.size();
    }
    std::vector<int>& changed = m_encoded.changed;
    std::erase(changed, j);
    for (int& c : changed)
        if (c > j)
            --c;
}

} // namespace horavel
