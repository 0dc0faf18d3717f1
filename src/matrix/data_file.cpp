// Character-level reading of the data file.
#include "matrix/data_file.h"

namespace qelta {

DataFile::~DataFile() { close(); }

bool DataFile::open(const std::string&) { return false; }
void DataFile::close() {}
bool DataFile::atLineEnd() { return true; }
bool DataFile::atFileEnd() { return true; }
void DataFile::nextLine() {}
char DataFile::readChar() { return kEndOfFile; }
std::int32_t DataFile::readInteger(bool& failed) {
  failed = false;
  return 0;
}
std::string DataFile::readText(std::size_t) { return {}; }
std::uint64_t DataFile::position() const { return 0; }
bool DataFile::seek(std::uint64_t) { return false; }
int DataFile::peek() { return -1; }
void DataFile::advance() {}

}  // namespace qelta
