// Test toolkit for the configuration model classes: program-wide names loaded
// from a generated ini (display names differ from the internal ones, so a
// name/code mix-up shows), configurations built from a compact description,
// and a text rendering of both sides for failure messages.
//
// Description: records separated by ';' or new lines, each
//     KIND[.HALF] LOGICAL PHYSICAL [#NN] [sn=TEXT]
// KIND is an internal kind name (KVQ, KVB, KVC, ...) or CTL for the model's
// controller; HALF is A, a or B; LOGICAL is "path,height" and PHYSICAL
// "rack,position"; "-" stands for no place (-1,-1), "c" for the controller's
// off-path place (-2,-2). Example: "CTL c 0,0; KVC.A 0,0 0,1; KVC.B 1,0 0,1".
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/const_ctrl_base.h"

namespace model_testkit {

struct NameOptions {
    std::vector<int> hiddenBoxRows; // drive-box rows shown as "off"
    int language = 1;               // 0 Japanese, 1 English
};

// Writes a generated ini into a temporary folder and loads it into the
// program-wide names; throws std::runtime_error when it does not load cleanly.
void loadNames(const NameOptions& options = {});

// The generated display names (current language).
std::string boxName(int boxRow);
std::string ctlName(int ctlRow);

// One record of the description.
model::ConstData rec(std::string_view description, int ctlRow);
// Replaces the model's records by those described, in that order.
void build(model::CConstCtrl_Base& model, std::string_view description, int ctlRow);
// Replaces the racks by racks 0.. of the given sizes (through AddRack).
void setRacks(model::CConstCtrl_Base& model, const std::vector<int>& sizes);

// The records in list order, in the description format (without unit numbers
// and serials unless asked).
std::string describe(const model::CConstCtrl_Base& model, int ctlRow, bool withIds = false);

// Logical side: one line per height, top down, one column per path; then the
// controller off the paths and records without a logical place. Physical side:
// one line per rack, its positions and what stands there.
std::string renderLogical(model::CConstCtrl_Base& model, int ctlRow);
std::string renderPhysical(const model::CConstCtrl_Base& model, int ctlRow);
std::string render(model::CConstCtrl_Base& model, int ctlRow);

// "; KIND p,h -" for count boxes of one kind on one path, heights upward.
std::string column(const char* kind, int path, int count, int firstHeight = 0);

// Box counts from "KIND n ..." (internal kind names; kinds not named count 0),
// e.g. "KVQ 2 KVF 1".
model::BoxCounts counts(std::string_view description);

// A model of the code as the editor makes it (the factory's class, the
// settings, the default racks and configuration with serial "SN1"), then,
// with counts, what Base builds from them ("KVB 3 KVF 1"). dkb switches the
// option on in the ini values and the model. Throws std::runtime_error when
// Base refuses the counts.
std::unique_ptr<model::CConstCtrl_Base> configured(int code, std::string_view baseCounts = {}, bool dkb = false);

} // namespace model_testkit
