#pragma once
// The six wardrobe categories: one set of rules, told by this table. Each category has five slots;
// slot k has a rack (offered beside the doll) and a doll layer (worn), and variant n is frame n of
// both.
#include <array>
#include <string>

enum class Category { Rochii, Pantofi, Genti, Lanturi, Bratari, Chestiipar };

struct CategoryInfo {
  Category category;
  const char* word;         // every name of the category begins with it
  int stage;                // the category's stage of the play screen
  const char* defaultItem;  // worn before the first pick, or null
};

inline constexpr int kSlots = 5;
inline constexpr int kVariants = 5;

inline constexpr std::array<CategoryInfo, 6> kCategories = {{
    {Category::Rochii, "rochii", 8, "rochie_prima"},
    {Category::Pantofi, "pantofi", 9, "pantofi_prima"},
    {Category::Genti, "genti", 10, nullptr},
    {Category::Lanturi, "lanturi", 11, nullptr},
    {Category::Bratari, "bratari", 12, nullptr},
    {Category::Chestiipar, "chestiipar", 13, nullptr},
}};

inline constexpr std::array<const char*, kSlots> kNumberWords = {"unu", "doi", "trei", "patru", "cinci"};

inline const CategoryInfo& info(Category c) { return kCategories[static_cast<size_t>(c)]; }
// The category whose stage is `stage`, or null.
inline const CategoryInfo* categoryOfStage(int stage) {
  for (const auto& c : kCategories)
    if (c.stage == stage) return &c;
  return nullptr;
}
inline std::string rackName(Category c, int slot) {
  return std::string(info(c).word) + kNumberWords[static_cast<size_t>(slot - 1)] + "_holder";
}
inline std::string layerName(Category c, int slot) {
  return std::string(info(c).word) + kNumberWords[static_cast<size_t>(slot - 1)] + "_papusa_holder";
}
inline std::string buttonName(Category c) { return std::string(info(c).word) + "_btn"; }

// The visited flag of each category (`rochii_var` ...) and its five selection flags
// (`rochii1_sel` ... `rochii5_sel`): at most one of a category's five is true.
struct WardrobeFlags {
  std::array<bool, 6> visited{};
  std::array<std::array<bool, kSlots>, 6> selected{};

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
