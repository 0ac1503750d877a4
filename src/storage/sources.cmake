set(SNIPVAULT_STORAGE_SOURCES
  src/storage/NumberText.cpp
  src/storage/Registry.cpp
  src/storage/StoreEncoding.cpp
  src/storage/TextStore.cpp
  src/storage/Storage.cpp
  src/storage/Utf8.cpp
)
