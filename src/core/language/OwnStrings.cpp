// English texts of our own, from entry 700 upward. Language files translate them exactly like the first 700.
// Each block belongs to one part of the program; an entry not yet used holds one blank, like the reserved
// entries of the first table. Entries are appended inside a block; the numbers never move once released.

#include "DefaultStrings.h"

namespace {
// Holds the English defaults for entries 700 up to 1299: kStringCount - kFirstOwnString gives 1300
// - 700 = 600 slots, and slot i holds entry 700 + i, so entry 1000 sits in slot 300. Only the
// position of an initializer fixes its entry number, so the trailing "// 7xx" notes must keep
// matching it. More than 600 initializers will not compile; fewer leave the trailing pointers
// null. Identical texts may sit in two entries (705 and 879) because lookup goes by index alone.
// The numbered placeholders need not appear in order (1061 puts %2 before %1) and may repeat (718
// uses %3 twice).
const char16_t *const kOwnDefaults[kStringCount - kFirstOwnString] = {
    // 700-700: Reserved (the original table ends at 699).
    u" ", // 700
    // 701-759: Captions and messages that had no entry: language, layout, first-start guidance, and the load,
    // save and connection messages built by the core.
    u"The file \"%1\" cannot be read (%2). The default values are shown; OK replaces the file.", // 701 FileCannotReadDefault
    u"Cannot write the file \"%1\": %2", // 702 CannotWriteFile
    u"The settings could not be saved to \"%1\": %2", // 703 SettingsCouldNotSaved
    u"line %1, column %2: %3", // 704 LineColumn
    u"The updater \"%1\" is running.", // 705 UpdaterRunning
    u"Waiting for it to finish: %1:%2", // 706 WaitingFinish
    u"Software Code :", // 707 SoftwareCode
    u"Version :", // 708 Version
    u"Document Code :", // 709 DocumentCode
    u"Open or create a configuration first (Step 1).", // 710 OpenCreateConfigurationFirst
    u"Available only in %1: choose it under \"%2\" in \"%3\" (Step 2).", // 711 AvailableOnlyChooseUnder
    u"Allowed: %1 to %2", // 712 Allowed
    u"Allowed: %1 to %2 ms", // 713 AllowedMs
    u"Allowed: %1 to %2 seconds", // 714 AllowedSeconds
    u"At most %1 characters", // 715 MostCharacters
    u"This value would be refused on OK.", // 716 ValueWouldRefusedOK
    u"no root element", // 717 NoRootElement
    u"The translate table \"%1\" holds %2 rows. Only the first %3 are shown; the rows after %3 will be dropped when the table is saved.", // 718 TranslateTableHoldsRows
    u"The translate table \"%1\" could not be read:\n%2\nThe table is shown empty; OK replaces the file.", // 719 TranslateTableCouldNot
    u"The translate table \"%1\" is not a valid XML document (%2).\nThe table is shown empty; OK replaces the file.", // 720 TranslateTableNotValid
    u"The translate table \"%1\" holds entries that are not rows. They were skipped and OK replaces the file without them.", // 721 TranslateTableHoldsEntries
    u"The translate table could not be saved to \"%1\":\n%2", // 722 TranslateTableCouldNotSaved
    u"The enabled functions document \"%1\" could not be read:\n%2\nEvery function is shown with its default; OK replaces the file.", // 723 EnabledFunctionsDocumentCould
    u"The enabled functions document \"%1\" is not a valid XML document (%2).\nEvery function is shown with its default; OK replaces the file.", // 724 EnabledFunctionsDocumentNot
    u"The enabled functions document \"%1\" holds entries that are not rows. They were skipped and OK replaces the file without them.", // 725 EnabledFunctionsDocumentHolds
    u"The enabled functions could not be saved to \"%1\":\n%2", // 726 EnabledFunctionsCouldNot
    u"the ICMP service could not be opened (error %1)", // 727 ICMPServiceCouldNot
    u"the echo request failed (error %1)", // 728 EchoRequestFailedError
    u"ICMP datagram socket: %1", // 729 ICMPDatagramSocket
    u"raw ICMP socket: %1", // 730 RawICMPSocket
    u"the echo request could not be sent: %1", // 731 EchoRequestCouldNot
    u"waiting for the answer failed: %1", // 732 WaitingAnswerFailed
    u"the answer could not be read: %1", // 733 AnswerCouldNotRead
    u"\"%1\" is not a numeric IPv4 address", // 734 NotNumericIPv4Address
    u"the folder \"%1\" does not exist", // 735 FolderDoesNotExist
    u"no folder can be made in \"%1\"", // 736 NoFolderMade
    u"the folder \"%1\" could not be made", // 737 FolderCouldNotMade
    u"the file system refused", // 738 FileSystemRefused
    u"its volume has no recycle bin, or the item is too large for it", // 739 VolumeNoRecycleBin
    u"the recycle bin refused it (%1)", // 740 RecycleBinRefused
    u"there is no trash folder on this system", // 741 NoTrashFolderSystem
    u"the trash refused it", // 742 TrashRefused
    u"the archive could not be made", // 743 ArchiveCouldNotMade
    u"not a file", // 744 NotFile
    u"Cannot write \"%1\": %2", // 745 CannotWrite
    u"the folder cannot be copied", // 746 FolderCannotCopied
    u"the configuration folder does not exist", // 747 ConfigurationFolderDoesNot
    u"a file of that name is in the way of the folder", // 748 FileNameWayFolder
    u"the folder is read-only", // 749 FolderReadOnly
    u"a folder of that name is in the way", // 750 FolderNameWay
    u"the file is read-only", // 751 FileReadOnly
    u"the folder cannot be created", // 752 FolderCannotCreated
    u"Cannot read \"%1\": %2", // 753 CannotRead
    u"No configuration is active.", // 754 NoConfigurationActive
    u"entry %1 of the table is not an element", // 755 EntryTableNotElement
    u"there is no file of that name", // 756 NoFileName
    u"a part of the program cannot be loaded (%1); installing Quiltor again restores it", // 757 PartProgramCannotLoaded
    u" ", // 758
    u" ", // 759
    // 760-799: Saving, locks and limits: disk full, busy configuration, documents too large to read.
    u"The disk is full. The file was left as it was.", // 760 DiskFullFileLeft
    u"The file is %1 bytes long; a file of this kind holds at most %2 bytes. It was not read.", // 761 FileBytesLongFile
    u"Its elements are nested more than %1 levels deep (line %2). It was not read.", // 762 ElementsNestedMoreLevels
    u"An element holds more than %1 attributes (line %2). It was not read.", // 763 ElementHoldsMoreAttributes
    u"It is not a regular file. It was not read.", // 764 NotRegularFileNot
    u"The configuration \"%1\" is being built or sent by %2 (process %3 on %4).", // 765 ConfigurationBeingBuiltSent
    u"The updater in \"%1\" is in use by %2 (process %3 on %4).", // 766 UpdaterUseProcess
    u"Try again when it has finished.", // 767 TryAgainWhenFinished
    u"Waiting up to %1 s for it to finish...", // 768 WaitingUpSFinish
    u"It did not finish within %1 s.", // 769 DidNotFinishWithin
    u"The lock file \"%1\" cannot be created: its folder cannot be written to.", // 770 LockFileCannotCreated
    u"The folder \"%1\" is a link. Bank files are written only into a folder of the configuration itself.", // 771 FolderLinkBankFiles
    u"The settings \"%1\" could not be read: %2", // 772 SettingsCouldNotRead
    u"The language file \"%1\" could not be read: %2", // 773 LanguageFileCouldNot
    u"The program starts with the default settings.", // 774 ProgramStartsDefaultSettings
    u"The English texts are shown.", // 775 EnglishTextsShown
    u"It is a link, and links are not followed here. It was not read.", // 776 LinkLinksNotFollowed
    u"The history folder \"%1\" is a link. Records are kept, and removed, only in a folder of the configuration itself.", // 777 HistoryFolderLinkRecords
    u"The lock file \"%1\" cannot be created: the disk is full.", // 778 LockFileCannotCreatedDisk
    u"\"%1\" is not a lock file (a folder, a link or a special file) and could not be cleared away. Remove or rename it, then try again.", // 779 NotLockFileFolder
    u"The document \"%1\" cannot be kept before the restore: %2 Nothing was changed.", // 780 DocumentCannotKeptBefore
    u"The configuration \"%1\" holds no bank files. Build it first.", // 781 ConfigurationHoldsNoBank
    u"Nothing was sent, because the send could not be recorded: %1", // 782 NothingSentBecauseSend
    u" ", // 783
    u" ", // 784
    u" ", // 785
    u" ", // 786
    u" ", // 787
    u" ", // 788
    u" ", // 789
    u" ", // 790
    u" ", // 791
    u" ", // 792
    u" ", // 793
    u" ", // 794
    u" ", // 795
    u" ", // 796
    u" ", // 797
    u" ", // 798
    u" ", // 799
    // 800-819: Workspace and command-line tool.
    u" ", // 800
    u" ", // 801
    u" ", // 802
    u" ", // 803
    u" ", // 804
    u" ", // 805
    u" ", // 806
    u" ", // 807
    u" ", // 808
    u" ", // 809
    u" ", // 810
    u" ", // 811
    u" ", // 812
    u" ", // 813
    u" ", // 814
    u" ", // 815
    u" ", // 816
    u" ", // 817
    u" ", // 818
    u" ", // 819
    // 820-899: Update outcomes, the record of every send, the History window, diff and bank inspection.
    u"The updater was not found. It was looked for at: %1", // 820 UpdaterNotFoundLooked
    u"The updater \"%1\" could not be started: %2", // 821 UpdaterCouldNotStarted
    u"The updater ended with code %1: the update did not succeed. Check the device before putting it back to work.", // 822 UpdaterEndedCodeUpdate
    u"The updater ended abnormally (it crashed or was stopped) without telling how the update went.", // 823 UpdaterEndedAbnormallyCrashed
    u"The updater was still running after %1 seconds and has been left running. Wait for it to end before switching the device off or starting another update.", // 824 UpdaterStillRunningAfter
    u"The updater ended with code 0: the update is complete.", // 825 UpdaterEndedCode0
    u"Succeeded", // 826 Succeeded
    u"Ended with code %1", // 827 EndedCode
    u"Ended abnormally", // 828 EndedAbnormally
    u"Still running when the wait ended", // 829 StillRunningWhenWait
    u"Updater not found", // 830 UpdaterNotFound
    u"Updater not started", // 831 UpdaterNotStarted
    u"The configuration folder \"%1\" does not exist.", // 832 ConfigurationFolderDoesNotExist
    u"The folder \"%1\" could not be created or written.", // 833 FolderCouldNotCreated
    u"Kept before a restore", // 834 KeptBeforeRestore
    u"\"%1\" is not a readable record of a send.", // 835 NotReadableRecordSend
    u"The file could not be removed.", // 836 FileCouldNotRemoved
    u"The document \"%1\" could not be read: %2", // 837 DocumentCouldNotRead
    u"(not in the document)", // 838 NotDocument
    u"%1 → %2", // 839 Entry
    u"No differences.", // 840 NoDifferences
    u"Parameters", // 841 Parameters
    u"Translate table", // 842 TranslateTable
    u"Row %1 added: %2", // 843 RowAdded
    u"Row %1 removed: %2", // 844 RowRemoved
    u"Row %1 changed: %2", // 845 RowChanged
    u"Row %1 (now row %2) changed: %3", // 846 RowNowRowChanged
    u"Enabled functions", // 847 EnabledFunctions
    u"%1: switched on", // 848 Switched
    u"%1: switched off", // 849 SwitchedOff
    u"%1: mnemonic %2", // 850 Mnemonic
    u"No sends recorded yet.", // 851 NoSendsRecordedYet
    u"History", // 852 History
    u"Sends of this configuration and what changed", // 853 SendsConfigurationWhatChanged
    u"Time", // 854 Time
    u"Target", // 855 Target
    u"Outcome", // 856 Outcome
    u"Against the send before", // 857 AgainstSendBefore
    u"Against the configuration now", // 858 AgainstConfigurationNow
    u"Updater and its output", // 859 UpdaterOutput
    u"Restore", // 860 Restore
    u"Close", // 861 Close
    u"This is the oldest send kept: there is none before it to compare with.", // 862 OldestSendKeptNone
    u"Put the documents of the send of %1 back into the configuration? The documents they replace are kept first as a record of their own, so restoring that record undoes this.", // 863 PutDocumentsSendBack
    u"The documents of the send of %1 are back in the configuration. The documents they replaced are kept as the record of %2.", // 864 DocumentsSendBackConfiguration
    u"The restore did not complete: %1", // 865 RestoreDidNotComplete
    u"The updater printed nothing.", // 866 UpdaterPrintedNothing
    u"Updater: %1", // 867 Updater
    u"Command line: %1", // 868 CommandLine
    u"Bank files sent: %1", // 869 BankFilesSent
    u"What the updater printed:", // 870 WhatUpdaterPrinted
    u"Back", // 871 Back
    u"Network", // 872 Network
    u"Serial", // 873 Serial
    u"USB", // 874 USB
    u"The record of this send could not be written: %1", // 875 RecordSendCouldNot
    u"\"%1\" is not a device address. Give four numbers from 0 to 255 separated by dots, such as 192.168.2.205.", // 876 NotDeviceAddressGive
    u"The update was not started: these files named for the updater are missing: %1. Firmware images belong in \"%2\". To send the configuration alone, untick \"%3\".", // 877 UpdateNotStartedFiles
    u"The updater parameters could not be written to \"%1\": %2", // 878 UpdaterParametersCouldNot
    u"The updater \"%1\" is running.", // 879 SendUpdaterRunning
    u"Waiting for it to finish: %1:%2", // 880 SendWaitingFinish
    u"bank_A: translate entries and communication parameters of the plain gateway (written, but sent by no updater)", // 881 BankTranslateEntriesCommunication
    u"bank_k: device record and entry table of the plain gateway's K device kind", // 882 BankKDeviceRecord
    u"bank1: device record of the plain gateway's K64 device kind", // 883 Bank1DeviceRecordPlain
    u"bank_ESP32_1: device record of the plain gateway's ESP32 part", // 884 BankESP321Device
    u"bank1: device record of the Wi-Fi gateway", // 885 Bank1DeviceRecordWi
    u"bank2 or bank_ESP32_2: entry table of the plain gateway (2048 entries)", // 886 Bank2BankESP322
    u"bank2: entry table of the Wi-Fi gateway (2000 entries)", // 887 Bank2EntryTableWi
    u"The checksum of the block at offset %1 is correct.", // 888 ChecksumBlockOffsetCorrect
    u"\"%1\" is not a bank file: it holds %2 bytes.", // 889 NotBankFileHolds
    u"\"%1\" holds 16000 bytes, as bank_A.bin and the Wi-Fi gateway's bank2.bin both do: give it the name of its bank.", // 890 Holds16000BytesBank
    u"functions %1 switched off", // 891 FunctionsSwitchedOff
    u"device record whose entry table address %1 belongs to no known device", // 892 DeviceRecordWhoseEntry
    u"Translate entries: %1", // 893 TranslateEntries
    u"Bad checksum in the block at offset %1: it holds %2, its bytes add up to %3.", // 894 BadChecksumBlockOffset
    u" ", // 895
    u" ", // 896
    u" ", // 897
    u" ", // 898
    u" ", // 899
    // 900-969: Translate table editor: gaps, block editing, undo, CSV import and export, lint.
    u"Check", // 900 Check
    u"Import…", // 901 Import
    u"Export…", // 902 Export
    u"Row %1 comes after the empty row %2 and would not be saved.", // 903 RowComesAfterEmpty
    u"Rows %1–%2 come after the empty row %3 and would not be saved.", // 904 RowsComeAfterEmpty
    u"Close the gaps (move those rows up, keeping their order) and save, or go back to editing?", // 905 CloseGapsMoveRows
    u"Close Gaps", // 906 CloseGaps
    u"Back to Editing", // 907 BackEditing
    u"The block of %1 rows does not fit below row %2: the table ends at row 2000. Nothing was pasted.", // 908 BlockRowsDoesNot
    u"The block of %1 columns does not fit from the column \"%2\" on. Nothing was pasted.", // 909 BlockColumnsDoesNot
    u"There is no room to insert: filled rows would be pushed past row 2000, the last row of the table. Nothing was inserted.", // 910 NoRoomInsertFilled
    u"Are you sure you want to delete rows %1 to %2?", // 911 YouSureDeleteRows
    u"Undo", // 912 Undo
    u"Redo", // 913 Redo
    u"Cut", // 914 Cut
    u"Copy", // 915 Copy
    u"Paste", // 916 Paste
    u"Clear Cells", // 917 ClearCells
    u"Replace the table with the %1 rows of \"%2\", or append them after row %3?", // 918 ReplaceTableRowsAppend
    u"Replace", // 919 Replace
    u"Append", // 920 Append
    u"Line %1: %2", // 921 Line
    u"the line has %1 fields; a row has 7 (%2).", // 922 LineFieldsRow7
    u"a quoted field begins on this line and is never closed.", // 923 QuotedFieldBeginsLine
    u"\"%1\" holds %2 rows; a translate table holds at most 2000. Nothing was imported.", // 924 HoldsRowsTranslateTable
    u"Nothing was imported from \"%1\". These lines are wrong:", // 925 NothingImportedLinesWrong
    u"… and %1 more.", // 926 More
    u"Appending %1 rows after row %2 would pass row 2000, the last row of the table. Nothing was imported.", // 927 AppendingRowsAfterRow
    u"The file \"%1\" could not be read: %2", // 928 FileCouldNotRead
    u"The table could not be exported to \"%1\": %2", // 929 TableCouldNotExported
    u"Import Translate Table", // 930 ImportTranslateTable
    u"Export Translate Table", // 931 ExportTranslateTable
    u"CSV files (*.csv *.txt)", // 932 CSVFilesCsvTxt
    u"All files (*)", // 933 AllFiles
    u"Findings: %1", // 934 Findings
    u"Nothing looks wrong.", // 935 NothingLooksWrong
    u"Rows %1 and %2: the %3 ranges of Slave ID TCP %4 overlap at addresses %5–%6; which row answers is undefined.", // 936 RowsRangesSlaveID
    u"Row %1: the TCP range %2–%3 runs past 65535.", // 937 RowTCPRangeRuns
    u"Row %1: the serial range %2–%3 runs past 65535.", // 938 RowSerialRangeRuns
    u"Row %1: %2 cannot be read, because function %3 is switched off in Enabled Functions.", // 939 RowCannotReadBecause
    u"Rows %1 and %2 are identical.", // 940 RowsIdentical
    u"%1: the subnet mask %2 is not contiguous.", // 941 SubnetMaskNotContiguous
    u"%1: the address %2 is the network address of its subnet.", // 942 AddressNetworkAddressSubnet
    u"%1: the address %2 is the broadcast address of its subnet.", // 943 AddressBroadcastAddressSubnet
    u"%1: the address %2 begins with 0.", // 944 AddressBegins0
    u"%1: the gateway %2 lies outside the subnet of %3 (mask %4).", // 945 GatewayLiesOutsideSubnet
    u"Wi-Fi: the Station role needs a network name (SSID).", // 946 WiFiStationRole
    u"Wi-Fi: %1 needs a password of at least 8 characters.", // 947 WiFiNeedsPassword
    u"Wi-Fi - IP Address 2", // 948 WiFiIPAddress
    u"Wi-Fi DHCP server", // 949 WiFiDHCPServer
    u"Hide the findings", // 950 HideFindings
    u"%1 rows written to \"%2\".", // 951 RowsWritten
    u"Look for rows that are allowed but probably wrong", // 952 LookRowsAllowedBut
    u"\"%1\" is not a configuration folder.", // 953 NotConfigurationFolder
    u"\"%1\" cannot be read: %2", // 954 FileCannotReadReason
    u"\"%1\" holds %2 rows; only the first 2000 were exported.", // 955 HoldsRowsOnlyFirst
    u"the mnemonic holds %1 characters; at most %2 are allowed.", // 956 MnemonicHoldsCharactersMost
    u"the table would take %1 bytes, more than the %2 bytes a table document may hold to be read back. Nothing was saved; shorten the mnemonics.", // 957 TableWouldTakeBytes
    u"\"%1\" holds no rows. The translate table of \"%2\" was left as it is; to empty it, import with --allow-empty.", // 958 HoldsNoRowsTranslate
    u"The translate table \"%1\" is now empty; it held %2 rows.", // 959 TranslateTableNowEmpty
    u" ", // 960
    u" ", // 961
    u" ", // 962
    u" ", // 963
    u" ", // 964
    u" ", // 965
    u" ", // 966
    u" ", // 967
    u" ", // 968
    u" ", // 969
    // 970-1029: Test Gateway window and probe.
    u"Test Gateway", // 970 TestGateway
    u"Read the translate table through the gateway", // 971 ReadTranslateTableThrough
    u"Gateway IP Address", // 972 GatewayIPAddress
    u"Port", // 973 Port
    u"Time-out (ms)", // 974 TimeOutMs
    u"Read all rows", // 975 ReadAllRows
    u"Single request", // 976 SingleRequest
    u"Unit", // 977 Unit
    u"Count", // 978 Count
    u"Send", // 979 Send
    u"Repeat every", // 980 RepeatEvery
    u"Hexadecimal", // 981 Hexadecimal
    u"Stop", // 982 Stop
    u"Copy Log", // 983 CopyLog
    u"Save Log...", // 984 SaveLog
    u"Close", // 985 ProbeClose
    u"Result", // 986 Result
    u"Values", // 987 Values
    u"Time (ms)", // 988 TimeMs
    u"Answered", // 989 Answered
    u"No answer within %1 ms", // 990 NoAnswerWithinMs
    u"Connection lost", // 991 ConnectionLost
    u"Not read", // 992 NotRead
    u"Stopped", // 993 Stopped
    u"The answer does not fit the request", // 994 AnswerDoesNotFit
    u"Exception %1: %2", // 995 Exception
    u"Illegal function", // 996 IllegalFunction
    u"Illegal data address", // 997 IllegalDataAddress
    u"Illegal data value", // 998 IllegalDataValue
    u"Server device failure", // 999 ServerDeviceFailure
    u"Acknowledge", // 1000 Acknowledge
    u"Server device busy", // 1001 ServerDeviceBusy
    u"Negative acknowledge", // 1002 NegativeAcknowledge
    u"Memory parity error", // 1003 MemoryParityError
    u"Gateway path unavailable", // 1004 GatewayPathUnavailable
    u"Gateway target device failed to respond", // 1005 GatewayTargetDeviceFailed
    u"Unknown exception", // 1006 UnknownException
    u"Answered: %1 of %2 rows. Exceptions: %3, time-outs: %4, connections lost: %5, not read: %6 (%7 ms)", // 1007 AnsweredRowsExceptionsTime
    u"Stopped by the user.", // 1008 StoppedUser
    u"Reading row %1 of %2", // 1009 ReadingRow
    u"The IP address must be four numbers from 0 to 255 separated by dots (Ex. 192.168.1.125)", // 1010 IPAddressMustFour
    u"Could not connect to %1: %2", // 1011 CouldNotConnect
    u"Routing Mode: the gateway passes each unit to the serial slave of the same address, so there is no translate table to read. Use a single request.", // 1012 RoutingModeGatewayPasses
    u"The translate table has no rows. Use a single request.", // 1013 TranslateTableNoRows
    u"%1 rows in the translate table", // 1014 RowsTranslateTable
    u"The range runs past address 65535", // 1015 RangeRunsPastAddress
    u"The log could not be saved to \"%1\": %2", // 1016 LogCouldNotSaved
    u"Address of the last update", // 1017 AddressLastUpdate
    u"Modbus TCP address of the configuration", // 1018 ModbusTCPAddressConfiguration
    u"Connected to %1", // 1019 Connected
    u"Answer to an earlier request, set aside", // 1020 AnswerEarlierRequestSet
    u"Text files (*.txt)", // 1021 TextFilesTxt
    u"Connection closed", // 1022 ConnectionClosed
    u"Function", // 1023 Function
    u"%1 more answers to other requests discarded", // 1024 MoreAnswersOtherRequests
    u" ", // 1025
    u" ", // 1026
    u" ", // 1027
    u" ", // 1028
    u" ", // 1029
    // 1030-1079: Configurations: duplicate, rename, delete, Open dialog columns, export and import.
    u"Name", // 1030 Name
    u"Device", // 1031 Device
    u"Mode", // 1032 Mode
    u"Table rows", // 1033 TableRows
    u"Last change", // 1034 LastChange
    u"Last send", // 1035 LastSend
    u"Filter by name", // 1036 FilterName
    u"Duplicate", // 1037 Duplicate
    u"Rename", // 1038 Rename
    u"Delete", // 1039 Delete
    u"Export", // 1040 ConfigurationExport
    u"Import", // 1041 ConfigurationImport
    u"Duplicate Configuration", // 1042 DuplicateConfiguration
    u"Name of the copy", // 1043 NameCopy
    u"Rename Configuration", // 1044 RenameConfiguration
    u"New name of the configuration", // 1045 NewNameConfiguration
    u"Import Configuration", // 1046 ImportConfiguration
    u"Name of the imported configuration", // 1047 NameImportedConfiguration
    u"Export Configuration", // 1048 ExportConfiguration
    u"Configuration archives (*.zip)", // 1049 ConfigurationArchivesZip
    u"Move the configuration \"%1\" to the trash?", // 1050 MoveConfigurationTrash
    u"The configuration \"%1\" no longer exists.", // 1051 ConfigurationNoLongerExists
    u"The configuration \"%1\" was not deleted: no trash could take it (%2). Nothing was removed.", // 1052 ConfigurationNotDeletedNo
    u"The configuration \"%1\" could not be copied: %2", // 1053 ConfigurationCouldNotCopied
    u"The configuration \"%1\" could not be renamed: %2", // 1054 ConfigurationCouldNotRenamed
    u"The configuration \"%1\" could not be exported: %2", // 1055 ConfigurationCouldNotExported
    u"The configuration could not be imported: %1", // 1056 ConfigurationCouldNotImported
    u"\"%1\" is not a configuration archive.", // 1057 NotConfigurationArchive
    u"\"%1\" could not be read: %2", // 1058 CouldNotRead
    u"The archive holds an entry that points outside its folder: %1", // 1059 ArchiveHoldsEntryPoints
    u"The archive holds a link: %1", // 1060 ArchiveHoldsLink
    u"The archive holds an entry larger than %2 bytes: %1", // 1061 ArchiveHoldsEntryLarger
    u"The archive holds an entry that is not a document of a configuration: %1", // 1062 ArchiveHoldsEntryNot
    u"The archive holds the entry %1 twice.", // 1063 ArchiveHoldsEntryTwice
    u"A configuration named \"%1\" already exists. Choose another name.", // 1064 ConfigurationNamedAlreadyExists
    u"The document %1 is not a regular file.", // 1065 DocumentNotRegularFile
    u"The document %1 is larger than %2 bytes.", // 1066 DocumentLargerBytes
    u"The archive is larger than %1 bytes.", // 1067 ArchiveLargerBytes
    u"unreadable", // 1068 Unreadable
    u"Renamed, but the remembered configuration in \"%1\" could not be updated: %2", // 1069 RenamedButRememberedConfiguration
    u"Copy its documents into a new configuration (Ctrl+D)", // 1070 CopyDocumentsNewConfiguration
    u"Give it another name (F2)", // 1071 GiveAnotherNameF2
    u"Move it to the trash (Del)", // 1072 MoveTrashDel
    u"Save it as one zip file (Ctrl+E)", // 1073 SaveOneZipFile
    u"Add a configuration from a zip file (Ctrl+I)", // 1074 AddConfigurationZipFile
    u"%1 of %2 configurations", // 1075 Configurations
    u" ", // 1076
    u" ", // 1077
    u" ", // 1078
    u" ", // 1079
    // 1080-1099: Program folder and installation.
    u"Quiltor cannot keep its work in the folder \"%1\": %2", // 1080 QuiltorCannotKeepWork
    u"the folder does not exist.", // 1081 ProgramFolderMissing
    u"the folder cannot be created.", // 1082 ProgramFolderCannotCreate
    u"no file can be created in it.", // 1083 NoFileCreated
    u"its folder \"%1\" cannot be created.", // 1084 ProgramFolderParentCannotCreate
    u"the language files cannot be copied into it (%1).", // 1085 LanguageFilesCannotCopied
    u"Configurations and settings cannot be saved in this session. To use another folder, start Quiltor with --program-folder FOLDER or set the variable QUILTOR_PROGRAM_FOLDER.", // 1086 ConfigurationsSettingsCannotSaved
    u"The name is one Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), with or without an extension. Choose another name.", // 1087 NameOneWindowsKeeps
    u"The name must not begin or end with a blank, nor end with a dot (Windows drops them). Choose another name.", // 1088 NameMustNotBegin
    u"The name holds a control character or an invisible formatting character (such as a right-to-left override). Choose another name.", // 1089 NameHoldsControlCharacter
    u"The name must not begin with a dot: such a folder is hidden and never listed. Choose another name.", // 1090 NameMustNotBeginDot
    u"The name is too long: at most 64 characters. Choose a shorter name.", // 1091 NameTooLongMost
    u"A configuration whose name differs from this one only in upper and lower case exists already; on Windows both would be one folder. Choose another name.", // 1092 ConfigurationWhoseNameDiffers
    u"\"%1\" is not a folder: %2", // 1093 NotFolder
    u"nothing of that name exists.", // 1094 NothingNameExists
    u"it is a file.", // 1095 File
    u"it is a link that leads nowhere, a device or a pipe.", // 1096 LinkLeadsNowhereDevice
    u"The program folder \"%1\" is relative; it is taken from the working folder at start as \"%2\".", // 1097 ProgramFolderRelativeTaken
    u"it is the root of a file system, where MASTER, PROJECTS and LANGUAGE would be made beside the system's own folders. Name a folder inside it.", // 1098 RootFileSystemWhere
    u" ", // 1099
    // 1100-1119: Windows programs started off Windows.
    u"\"%1\" is a Windows program. To start it on this system, install Wine (on Debian or Ubuntu: sudo apt install wine), then start the update again.", // 1100 WindowsProgramStartSystem
    u" ", // 1101
    u" ", // 1102
    u" ", // 1103
    u" ", // 1104
    u" ", // 1105
    u" ", // 1106
    u" ", // 1107
    u" ", // 1108
    u" ", // 1109
    u" ", // 1110
    u" ", // 1111
    u" ", // 1112
    u" ", // 1113
    u" ", // 1114
    u" ", // 1115
    u" ", // 1116
    u" ", // 1117
    u" ", // 1118
    u" ", // 1119
    // 1120-1199: Archives, findings before a send or save; the rest spare.
    u"The archive holds no document of a configuration.", // 1120 ArchiveHoldsNoDocument
    u"it holds no document yet: open it, confirm its parameters with OK, then export it", // 1121 ConfigurationHoldsNoDocumentYet
    u"The configuration holds what its checks let through but is almost always a mistake:\n%1", // 1122 ChecksFoundLikelyMistakes
    u"Send anyway?", // 1123 SendAnyway
    u"Nothing was sent. Correct the configuration, or send anyway with --ignore-lint.", // 1124 NothingSentIgnoreLint
    u"Save anyway?", // 1125 SaveAnyway
    u"Bank files prepared, not sent: %1", // 1126 BankFilesPreparedNotSent
    u"Bank files given to the updater: %1", // 1127 BankFilesGivenToUpdater
    u"No trash could take the configuration \"%1\" (%2).\nDelete it permanently? This cannot be undone.", // 1128 DeletePermanentlyNoTrash
    u"The configuration \"%1\" could not be deleted: %2", // 1129 ConfigurationCouldNotDeleted
    u"Type a name for the configuration.", // 1130 ConfigurationNameEmpty
    u"A configuration name cannot hold \\ / < > : \" | ? * or a control character, and cannot be \".\" or \"..\".", // 1131 ConfigurationNameForbidden
    u"A configuration of that name already exists. Choose another name.", // 1132 ConfigurationNameTaken
    u"The folder of the configuration \"%1\" could not be made.", // 1133 ConfigurationFolderNotMade
    u"That is box %1 of the four boxes of the address: it holds \"%2\", and each box takes a number from 0 to 255.", // 1134 AddressBoxHolds
    u"on", // 1135 TickOn
    u"off", // 1136 TickOff
    u"CSV, separated by commas (*.csv)", // 1137 CsvCommaSeparated
    u"CSV, separated by semicolons (*.csv)", // 1138 CsvSemicolonSeparated
    u"Text, separated by tabs (*.txt *.tsv)", // 1139 TextTabSeparated
    u"Configurator", // 1140 Configurator
    u"Converter", // 1141 Converter
    u"Fill Down", // 1142 FillDown
    u"Sort Rows by \"%1\", Ascending", // 1143 SortAscending
    u"\"%1\" holds %2 entries; a configuration archive holds at most %3.", // 1144 HoldsEntriesConfigurationArchive
    u"Sort Rows by \"%1\", Descending", // 1145 SortDescending
    u"Find and Replace…", // 1146 FindReplaceMenu
    u"Find and Replace", // 1147 FindReplaceTitle
    u"Find:", // 1148 FindWhat
    u"Replace with:", // 1149 ReplaceWith
    u"Match case", // 1150 MatchCase
    u"Whole cells only", // 1151 WholeCellsOnly
    u"Find Next", // 1152 FindNext
    u"Replace All", // 1153 ReplaceAll
    u"%1 cells replaced.", // 1154 CellsReplaced
    u"\"%1\" was not found.", // 1155 TextNotFound
    u"The rows are already in that order.", // 1156 RowsAlreadyInOrder
    u"Row %1 answers: serial slave %2, function %3, address %4, quantity %5.", // 1157 TwinRowAnswers
    u"No row of the table holds %1 %2 to %3 of Slave ID TCP %4: exception 02 (illegal data address).", // 1158 TwinNoRowHolds
    u"Function %1 is switched off in Enabled Functions: exception 01 (illegal function).", // 1159 TwinFunctionOff
    // 1160-1189: Test Gateway window: formats, writes, counters, CSV log of values.
    u"Format", // 1160 ValueFormatColumn
    u"Single requests", // 1161 SingleRequests
    u"Write", // 1162 WriteLabel
    u"Write to this row...", // 1163 WriteToThisRow
    u"Write with %1 to unit %2, address %3 of the gateway at %4?", // 1164 WriteConfirm
    u"The gateway writes to serial slave %1, address %2 (row %3 of the translate table).", // 1165 WriteGoesToRow
    u"In Routing Mode the gateway writes to serial slave %1, address %2.", // 1166 WriteGoesThrough
    u"No row of the translate table covers these addresses: the gateway will likely refuse the write.", // 1167 WriteUncovered
    u"Values: %1", // 1168 WriteValuesList
    u"Written", // 1169 Written
    u"Type the values to write.", // 1170 TypeValuesToWrite
    u"\"%1\" is not a value of the format %2.", // 1171 NotValueOfFormat
    u"%1 is out of range: %2 takes values from %3 to %4.", // 1172 ValueOutOfRange
    u"Function %1 writes one point at a time; these values take %2.", // 1173 WritesOnePoint
    u"Function %1 writes at most %2 points at a time; these values take %3.", // 1174 WritesAtMostPoints
    u"Requests: %1   Answers: %2   Exceptions: %3   Time-outs: %4", // 1175 TrafficCounters
    u"Log Values to CSV...", // 1176 LogValuesCsv
    u"CSV files (*.csv)", // 1177 CsvFilesCsv
    u"Logging values to %1: %2 lines", // 1178 LoggingValuesTo
    u"The values could not be logged to \"%1\": %2", // 1179 ValuesCouldNotLogged
    u"Unsigned 16-bit", // 1180 Unsigned16Bit
    u"Signed 16-bit", // 1181 Signed16Bit
    u"Unsigned 32-bit", // 1182 Unsigned32Bit
    u"Signed 32-bit", // 1183 Signed32Bit
    u"Float 32-bit", // 1184 Float32Bit
    u"Bits", // 1185 BitsFormat
    u"ASCII text", // 1186 AsciiText
    u" ", // 1187
    u" ", // 1188
    u" ", // 1189
    u"The gateway does not accept function %1: exception 01 (illegal function).", // 1190 TwinFunctionUnknown
    u"Routing Mode: serial slave %1, function %2, address %3, quantity %4, as asked.", // 1191 TwinRoutingMode
    u"Function %1 is answered by the gateway itself.", // 1192 TwinGatewayAnswers
    u"The request is malformed for function %1: exception 03 (illegal data value).", // 1193 TwinBadRequest
    u"The bank files of \"%1\" hold no device record and translate entries to simulate.", // 1194 TwinNoDeviceRecord
    u"The slaves file \"%1\" could not be read: %2", // 1195 TwinSlavesFileBad
    u"line %1: %2", // 1196 TwinSlavesLine
    u"Simulate Gateway", // 1197 SimulateGateway
    u"Answers Modbus TCP as the gateway would with this configuration", // 1198 SimulateGatewayDesc
    u"Listen on:", // 1199 ListenOn
    // 1200-1299: the gateway twin's window; the rest spare.
    u"Start", // 1200 StartSimulation
    u"Stop", // 1201 StopSimulation
    u"Serial slaves that differ from value = address:", // 1202 SerialSlavesDiffer
    u"Load…", // 1203 LoadSlaves
    u"Slave", // 1204 SlaveColumn
    u"Kind", // 1205 KindColumn
    u"Address", // 1206 AddressColumn
    u"Value", // 1207 ValueColumn
    u"Requests", // 1208 RequestsColumn
    u"Exceptions", // 1209 ExceptionsColumn
    u"Time-outs", // 1210 TimeoutsColumn
    u"Serving \"%1\" on %2:%3 (%4).", // 1211 SimulationServing
    u"Stopped after %1 requests.", // 1212 SimulationStopped
    u"The simulation could not start: %1", // 1213 SimulationCouldNotStart
    u"Time", // 1214 TimeColumn
    u"Request", // 1215 RequestColumn
    u"Goes to", // 1216 GoesToColumn
    u"Answer", // 1217 AnswerColumn
    u"(no row)", // 1218 NoRowAnswered
    u"Slaves files (*.csv *.json)", // 1219 SlavesFilesFilter
    u"Where Does a Request Go?…", // 1220 WhereDoesThisGo
    u"Where does a request go?", // 1221 WhereTitle
    u"Unit (Slave ID TCP):", // 1222 UnitLabel
    u"Function:", // 1223 FunctionLabel
    u"Address:", // 1224 AddressLabel
    u"Quantity:", // 1225 QuantityLabel
    u"Add", // 1226 AddSetting
    u"Remove", // 1227 RemoveSetting
    u"no answer (serial time-out)", // 1228 TwinGatewaySilent
    u"answered", // 1229 AnsweredWord
    u"serial time-out", // 1230 SerialTimeoutWord
    u"Link Health…", // 1231 LinkHealthButton
    u"Link Health", // 1232 LinkHealthTitle
    u"Every row read in rounds: response times per serial slave and the time-out they call for", // 1233 LinkHealthDesc
    u"Rounds:", // 1234 RoundsLabel
    u"Pause between rounds (ms):", // 1235 IntervalLabel
    u"%1 of %2 reads, about %3 s left", // 1236 RowsDoneTimeLeft
    u"Recommended Modbus master TimeOut: %1 ms (slave %2's p99 × 1.5, at least its slowest answer + 20 ms); configured: %3 ms", // 1237 RecommendedTimeout
    u"Use This Time-out", // 1238 UseThisTimeout
    u"The Modbus master TimeOut of \"%1\" is now %2 ms.", // 1239 TimeoutSet
    u"Save Chart…", // 1240 SaveChart
    u"Save Capture…", // 1241 SaveCapture
    u"Save Run…", // 1242 SaveRun
    u"Compare with a Saved Run…", // 1243 CompareWithRun
    u"No row got slower, started failing or recovered.", // 1244 NothingChanged
    u"PNG images (*.png)", // 1245 PngFilter
    u"Captures (*.pcap)", // 1246 PcapFilter
    u"Saved runs (*.json)", // 1247 JsonFilter
    u"The file \"%1\" could not be saved: %2", // 1248 FileNotSaved
    u"Response times per serial slave (ms)", // 1249 ResponseTimesPerSlave
    u"Rows by outcome (green: every read answered, orange: some failed, red: none answered)", // 1250 RowsByOutcome
    u"Answered", // 1251 AnsweredColumn
    u" ", // 1252
    u" ", // 1253
    u" ", // 1254
    u" ", // 1255
    u" ", // 1256
    u" ", // 1257
    u" ", // 1258
    u" ", // 1259
    u" ", // 1260
    u" ", // 1261
    u" ", // 1262
    u" ", // 1263
    u" ", // 1264
    u" ", // 1265
    u" ", // 1266
    u" ", // 1267
    u" ", // 1268
    u" ", // 1269
    u" ", // 1270
    u" ", // 1271
    u" ", // 1272
    u" ", // 1273
    u" ", // 1274
    u" ", // 1275
    u" ", // 1276
    u" ", // 1277
    u" ", // 1278
    u" ", // 1279
    u" ", // 1280
    u" ", // 1281
    u" ", // 1282
    u" ", // 1283
    u" ", // 1284
    u" ", // 1285
    u" ", // 1286
    u" ", // 1287
    u" ", // 1288
    u" ", // 1289
    u" ", // 1290
    u" ", // 1291
    u" ", // 1292
    u" ", // 1293
    u" ", // 1294
    u" ", // 1295
    u" ", // 1296
    u" ", // 1297
    u" ", // 1298
    u" ", // 1299
};
} // namespace

// Takes the absolute entry number, not an offset into kOwnDefaults. It covers only entries 700 to
// 1299, so entries below 700 come back empty here even though they are valid entries of the whole
// table. The returned pointer refers to a string literal with static storage, so it stays valid
// for the whole run and must not be freed.
const char16_t *ownDefaultString(int index)
{
    // Subtracting kFirstOwnString turns the entry number into a slot, so 700 gives slot 0 (a
    // single blank) and 1299 gives slot 599. A negative value, a value of 699 or below, or a value
    // of 1300 or above returns an empty literal instead. That empty literal is not the one-blank
    // text that marks an unused entry.
    return (index >= kFirstOwnString && index < kStringCount) ? kOwnDefaults[index - kFirstOwnString] : u"";
}
