// The settings file a first start writes, byte for byte (GBK, CR LF, every key): what the settings
// tests and both windows compare their own first start with.
#pragma once

#include <string_view>

namespace wpgtest {

inline constexpr std::string_view kFirstStartFile =
    "[sysset]\r\nplc_model=1\r\ncom_id=0\r\n"
    "uart_mode=0\r\nuart_bps=9\r\nuart_id=10\r\nuart_con=1\r\n"
    "uart2_mode=0\r\nuart2_bps=9\r\nuart2_id=10\r\nuart2_con=1\r\n"
    "uart3_mode=0\r\nuart3_bps=9\r\nuart3_id=10\r\nuart3_con=1\r\n"
    "m_hs_in=0\r\nm_hs_out=0\r\nm_hs_out2=0\r\nfile_path=\r\n"
    "file_info=\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!\r\n"
    "com_port=\r\n";

}  // namespace wpgtest
