#pragma once
// The wardrobe's categories: one set of rules, told by this table. Each category has five slots;
// slot k has a rack (offered beside the doll) and a doll layer (worn), and variant n is frame n of
// both.
#include <array>
#include <string>
#include <vector>

enum class Category { Rochii, Pantofi, Genti, Lanturi, Bratari, Chestiipar };

struct CategoryInfo {
  Category category;
  const char* word;         // every name of the category begins with it
  const char* defaultItem;  // worn before the first pick, or null
  // The part of every item that lies over her arms, above the hair (a dress's sleeves), on a
  // layer of its own; or null.
  const char* overArms = nullptr;
  int stage = 0;            // the category's stage of the play screen, numbered from the table's order
};

inline constexpr int kSlots = 5;
inline constexpr int kVariants = 5;

// The wardrobe hub's stage, after the makeup and hair stages; the category stages follow it, one
// per row of the table and in its order.
inline constexpr int kHubStage = 7;

namespace detail {
template <size_t N>
constexpr std::array<CategoryInfo, N> numberedStages(std::array<CategoryInfo, N> rows) {
  for (size_t i = 0; i < N; ++i) rows[i].stage = kHubStage + 1 + static_cast<int>(i);
  return rows;
}
}  // namespace detail

// One row per category, in the order of the enum.
inline constexpr auto kCategories = detail::numberedStages(std::to_array<CategoryInfo>({
    {Category::Rochii, "rochii", "rochie_prima", "maneci"},
    {Category::Pantofi, "pantofi", "pantofi_prima"},
    {Category::Genti, "genti", nullptr},
    {Category::Lanturi, "lanturi", nullptr},
    {Category::Bratari, "bratari", nullptr},
    {Category::Chestiipar, "chestiipar", nullptr},
}));
inline constexpr size_t kCategoryCount = kCategories.size();

namespace detail {
constexpr bool rowsFollowTheEnum() {
  for (size_t i = 0; i < kCategoryCount; ++i)
    if (kCategories[i].category != static_cast<Category>(i)) return false;
  return true;
}
}  // namespace detail
static_assert(detail::rowsFollowTheEnum(), "info(c) finds a category's row by its place in the enum");

inline constexpr std::array<const char*, kSlots> kNumberWords = {"unu", "doi", "trei", "patru", "cinci"};

inline const CategoryInfo& info(Category c) { return kCategories[static_cast<size_t>(c)]; }
inline std::string rackName(Category c, int slot) {
  return std::string(info(c).word) + kNumberWords[static_cast<size_t>(slot - 1)] + "_holder";
}
inline std::string layerName(Category c, int slot) {
  return std::string(info(c).word) + kNumberWords[static_cast<size_t>(slot - 1)] + "_papusa_holder";
}
// The layers that show slot k on the doll, bottom first: the item's layer and the layer of its part
// over her arms, if it has one; frame n of each is variant n. Slot 0 is the default item, if any.
inline std::vector<std::string> wornNames(Category c, int slot) {
  const CategoryInfo& i = info(c);
  std::vector<std::string> out;
  if (slot == 0) {
    if (!i.defaultItem) return out;
    out.emplace_back(i.defaultItem);
    if (i.overArms) out.push_back(std::string(i.defaultItem) + "_" + i.overArms);
    return out;
  }
  out.push_back(layerName(c, slot));
  if (i.overArms)
    out.push_back(std::string(i.word) + kNumberWords[static_cast<size_t>(slot - 1)] + "_" + i.overArms + "_holder");
  return out;
}
inline std::string buttonName(Category c) { return std::string(info(c).word) + "_btn"; }

// The visited flag of each category (`rochii_var` ...) and its five selection flags
// (`rochii1_sel` ... `rochii5_sel`): at most one of a category's five is true.
struct WardrobeFlags {
  std::array<bool, kCategoryCount> visited{};
  std::array<std::array<bool, kSlots>, kCategoryCount> selected{};

  bool& visitedOf(Category c) { return visited[static_cast<size_t>(c)]; }
  bool selectedOf(Category c, int slot) const { return selected[static_cast<size_t>(c)][static_cast<size_t>(slot - 1)]; }
  void select(Category c, int slot) {
    auto& s = selected[static_cast<size_t>(c)];
    for (int k = 1; k <= kSlots; ++k) s[static_cast<size_t>(k - 1)] = k == slot;
  }
  bool allVisited() const {
    for (bool v : visited)
      if (!v) return false;
    return true;
  }
};
