// errno values as Chinese texts. See system_errors.h.
#include "platform/text/system_errors.h"

#include <cerrno>

namespace yj::text {

std::string SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    // A call that failed without setting errno: its caller should have named
    // the reason; a number 0 would tell the operator nothing.
    case 0: return "系统没有说明原因";
    case ENOSPC: return "磁盘空间不足";
    case EDQUOT: return "超出磁盘配额";
    case EROFS: return "磁盘是只读的";
    case EACCES:
    case EPERM: return "没有访问权限";
    case ENOENT: return "文件或目录不存在";
    case EEXIST: return "文件已经存在";
    case ENOTDIR: return "路径中有一段不是目录";
    case EISDIR: return "这是一个目录";
    case ENOTEMPTY: return "目录不是空的";
    case EBUSY: return "文件正在被使用";
    case ETXTBSY: return "文件正在被使用";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case ENAMETOOLONG: return "文件名太长";
    case EXDEV: return "不能跨磁盘移动文件";
    case EIO: return "磁盘读写错误";
    case EBADF: return "文件没有打开";
    case EAGAIN: return "资源暂时不可用";
    case EFBIG: return "文件太大";
    case ENOMEM: return "内存不足";
    case EINVAL: return "参数无效";
    case ELOOP: return "路径中的链接循环";
    case ECONNREFUSED: return "连接被拒绝";
    case ECONNRESET: return "连接被对方断开";
    case ETIMEDOUT: return "连接超时";
    case EHOSTUNREACH: return "无法到达服务器";
    case ENETUNREACH: return "网络不通";
    case ENETDOWN: return "网络已断开";
    default: return "系统错误 " + std::to_string(errorNumber);
  }
}

}  // namespace yj::text
