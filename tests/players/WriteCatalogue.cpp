// Writes every catalogue pair to <folder>/<case>/ for the players to judge,
// and lists "case<TAB>stream<TAB>baseline<TAB>shift_ms<TAB>where" on standard output.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "players/PlayerCatalogue.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: braidwell-player-catalogue FOLDER\n";
    return 2;
  }
  for (const auto& c : braidwell::players::PlayerCatalogue()) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / c.name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / c.idx_name, std::ios::binary) << c.idx;
    std::ofstream(folder / c.sub_name, std::ios::binary) << c.sub;
    std::cout << c.name << '\t' << c.stream << '\t' << braidwell::players::BaselineOf(c) << '\t'
              << c.shift_ms << '\t' << c.where << '\n';
  }
  return 0;
}
