/*
 * Writes the host's records to a text file and reads such a file back. Both directions go through
 * the same lists, which pair a key with a pointer into the record, so a field added there is at
 * once written and parsed. A number stands on the line of its key after a colon, while a table
 * follows on the next lines, one for each row. The reader goes line by line, stores what it
 * recognises and passes over the rest.
 */
#include "quarnix/apinfo.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <locale>
#include <span>
#include <sstream>
#include <string_view>
#include <variant>

namespace {

// Rows of numbers on the lines after their key.
using Block = std::vector<std::span<std::int32_t>>;

// Owns no data: the pointers and spans lead into the host's record, which must outlive the list.
// The type held by the variant decides how the value is written and parsed.
struct Field {
    std::string_view key;
    std::variant<std::int32_t*, float*, Block> value;
};

template <std::size_t Rows, std::size_t Columns>
Block rowsOf(std::int32_t (&table)[Rows][Columns]) {
    // Each row of the table converts to a span of its own, so a 3 x 3 table gives three spans of
    // three numbers.
    return Block(std::begin(table), std::end(table));
}

// Both lists are in the order of the text.
std::vector<Field> fieldsOf(Run4pixelproc_input& frame) {
    // A key must not be contained in another one of either list, because the reader looks for it
    // anywhere in the text before the colon.
    return {
        {"iWidth", &frame.iWidth},
        {"iHeight", &frame.iHeight},
        {"orgWidth", &frame.orgWidth},
        {"orgHeight", &frame.orgHeight},
        {"wb_rgain", &frame.wb_rgain},
        {"wb_grgain", &frame.wb_grgain},
        {"wb_gbgain", &frame.wb_gbgain},
        {"wb_bgain", &frame.wb_bgain},
        {"analog_gain", &frame.analog_gain},
        {"digital_gain", &frame.digital_gain},
        {"total_gain", &frame.total_gain},
        {"pix_order", &frame.pix_order},
        {"input_pack_type", &frame.input_pack_type},
        {"output_pack_type", &frame.output_pack_type},
        {"pad_modulo", &frame.pad_modulo},
        {"mode", &frame.mode},
        {"Lens_pos", &frame.Lens_pos},
        {"pedestal", &frame.pedestal},
        {"crop_enable", &frame.crop_enable},
        {"startX", &frame.startX},
        {"startY", &frame.startY},
    };
}

std::vector<Field> fieldsOf(ISP_info& isp) {
    // The sizes in brackets are plain text of the key; the number of values comes from the arrays
    // themselves.
    return {
        {"info_mem_size", &isp.info_mem_size},
        {"ccm[3][3]", rowsOf(isp.ccm)},
        {"gamma_x[257]", Block{isp.gamma_x}},
        {"gamma_r[257]", Block{isp.gamma_r}},
        {"gamma_g[257]", Block{isp.gamma_g}},
        {"gamma_b[257]", Block{isp.gamma_b}},
        {"LSC_Table_RR[17][17]", rowsOf(isp.LSC_Table_RR)},
        {"LSC_Table_GR[17][17]", rowsOf(isp.LSC_Table_GR)},
        {"LSC_Table_GB[17][17]", rowsOf(isp.LSC_Table_GB)},
        {"LSC_Table_BB[17][17]", rowsOf(isp.LSC_Table_BB)},
        {"midTncGain", &isp.midTncGain},
        {"darkTncGain", &isp.darkTncGain},
        {"SW_TNC_I4DSTRENGTHLEVEL", &isp.SW_TNC_I4DSTRENGTHLEVEL},
        {"SW_TNC_I4BSTRENGTHLEVEL", &isp.SW_TNC_I4BSTRENGTHLEVEL},
        {"SW_TNC_I4FINALTARGET", &isp.SW_TNC_I4FINALTARGET},
        {"luxidx", &isp.luxidx},
        {"cct", &isp.cct},
    };
}

void writeValue(std::ostream& out, const auto* scalar) {
    out << *scalar;
}

void writeValue(std::ostream& out, const Block& block) {
    // Ends the line of the key first, because the reader takes the rows from the lines after it.
    out << std::endl;
    for (const std::span row : block) {
        for (const std::int32_t number : row) {
            out << number << ' ';
        }
        out << std::endl;
    }
}

// Every line is flushed as it ends, so that a dump survives a host that dies next.
template <typename Record>
void writeRecord(std::ostream& out, Record* record, std::string_view name) {
    if (record == nullptr) {
        // This line contains no key, so the reader passes over it and the record keeps its values.
        out << name << " is Empty" << std::endl;
    } else {
        for (const Field& field : fieldsOf(*record)) {
            out << field.key << " : ";
            std::visit([&](const auto& value) { writeValue(out, value); }, field.value);
            out << std::endl;
        }
    }
    out << std::endl;
}

// Returns false if numbers or whole rows are missing.
bool readBlock(std::istream& in, const Block& block) {
    bool complete = true;
    for (const std::span row : block) {
        std::string line;
        // At the end of the file the line stays empty, so a missing row counts as a row without
        // numbers.
        std::getline(in, line);
        const std::vector<std::string> numbers = splitString(line, ' ');
        // Stops at the shorter of the two: surplus numbers are ignored, and a short row leaves its
        // last entries as they were and makes the result false.
        for (std::size_t i = 0; i < std::min(row.size(), numbers.size()); ++i) {
            row[i] = std::stoi(numbers[i]);
        }
        complete &= numbers.size() >= row.size();
    }
    return complete;
}

// A key counts wherever it stands before the first colon. Returns false if one lacks its value.
bool applyLine(std::istream& in, const std::string& line, const std::vector<Field>& fields) {
    // "iWidth : 4000" gives "iWidth " and " 4000". The search below does not mind the space after
    // the key, and stoi skips the one before the number.
    const std::vector<std::string> parts = splitString(line, ':');
    for (const Field& field : fields) {
        if (parts.empty() || parts[0].find(field.key) == std::string::npos) {
            continue;
        }
        // Returns at once, because reading the rows has moved the stream past the line in hand.
        if (const auto* block = std::get_if<Block>(&field.value)) {
            return readBlock(in, *block);
        }
        // A key with no colon, or with nothing at all after it, gives a single part.
        if (parts.size() < 2) {
            return false;
        }
        if (const auto* real = std::get_if<float*>(&field.value)) {
            **real = std::stof(parts[1]);
        } else {
            *std::get<std::int32_t*>(field.value) = std::stoi(parts[1]);
        }
    }
    // Blank lines and lines without a known key end here and count as fine.
    return true;
}

}  // namespace

// Keeps empty fields between two delimiters but adds none after a last one: "a::b" gives three
// fields, "a:" gives one, and an empty text none. The space that ends each dumped row therefore
// adds no number.
std::vector<std::string> splitString(const std::string& text, const char& delimiter) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, delimiter);) {
        fields.push_back(field);
    }
    return fields;
}

int Run4pixelProc_dumpAPinfo(const char* path, Run4pixelproc_input* frame, ISP_info* isp) {
    std::ofstream out(path != nullptr ? path : "");
    if (!out) {
        std::puts("Fail to Read file on dumpAPinfo");
        return 0;
    }
    // Keeps a global locale from grouping digits: "4,000" would be read back as 4.
    out.imbue(std::locale::classic());
    writeRecord(out, frame, "Run4pixelproc_input");
    writeRecord(out, isp, "ISP_info");
    if (isp != nullptr) {
        out << "End Dump" << std::endl;
    }
    // Closed before the result is taken, so a failure in the last write counts too. Stream errors
    // stay set, so an earlier one also shows here.
    out.close();
    return out ? 1 : 0;
}

int Run4pixelProc_parseAPinfo(const char* path, Run4pixelproc_input* frame, ISP_info* isp) {
    std::ifstream in(path != nullptr ? path : "");
    if (!in) {
        std::puts("Fail to Read file on ParseAPinfo");
        return 0;
    }
    std::vector<Field> fields;
    if (frame != nullptr) {
        fields = fieldsOf(*frame);
    }
    // The keys of a null record are left out, so its lines in the file are skipped as unknown and
    // do not spoil the result.
    if (isp != nullptr) {
        std::ranges::move(fieldsOf(*isp), std::back_inserter(fields));
    }
    bool complete = true;
    for (std::string line; std::getline(in, line);) {
        // This operator does not short-circuit, so after an incomplete line the remaining ones are
        // still applied.
        complete &= applyLine(in, line, fields);
    }
    // The loop ends on a read error as well as at the end of the file; bad() tells the two apart.
    return complete && !in.bad() ? 1 : 0;
}
