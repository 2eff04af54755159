package com.zrt.qvsdk;

/**
 * The C interface of QVSDK for Java. Each native method wraps the C export of the same name
 * without the trailing "0" (libQVSDK.so, loaded by the application with System.load or
 * System.loadLibrary("QVSDK")).
 *
 * <p>Texts are byte arrays in the system's code page. Message arrays hold at least 256 bytes and
 * receive the message on a non-zero result; result arrays of the fixed-result methods hold at
 * least 65,536 bytes, with the length in length[0]; the returned-result methods put the result
 * code into code[0] and return the result text. A null or too short array refuses the call with
 * -9.
 */
public final class QvSdkJni {
  private QvSdkJni() {}

  public static native int Login0(byte[] text, byte[] message);

  public static native int Logout0(byte[] message);

  public static native int GetAccInfo0(
      byte[] text1, byte[] text2, byte[] result, int[] length, byte[] message);

  public static native byte[] GetAccInfoA0(byte[] text, int[] code, byte[] message);

  public static native byte[] GetTransInfo0(
      byte[] text1, byte[] text2, String text3, String text4, int[] code, byte[] message);

  public static native byte[] GetTransInfoA0(byte[] text, int[] code, byte[] message);

  public static native int ListMode0(byte[] text, byte[] result, int[] length, byte[] message);

  public static native int ListAccount0(byte[] text, byte[] result, int[] length, byte[] message);

  public static native byte[] Payment0(byte[] text1, byte[] text2, int[] code, byte[] message);

  public static native int DirectPayment0(byte[] text, byte[] message);

  public static native int DirectGroupPayment0(byte[] text, byte[] message);

  public static native byte[] GetPaymentInfo0(byte[] text, int[] code, byte[] message);

  public static native int QueryAgentList0(
      byte[] text, byte[] result, int[] length, byte[] message);

  public static native int AgentRequest0(byte[] text1, byte[] text2, byte[] message);

  public static native byte[] GetAgentInfo0(byte[] text, int[] code, byte[] message);

  public static native byte[] GetAgentDetail0(byte[] text, int[] code, byte[] message);

  public static native byte[] GetOrderStatus0(byte[] text, int[] code, byte[] message);

  public static native int GetNewNotice0(byte[] result, int[] length, byte[] message);

  public static native byte[] GetSysInfo0(byte[] text, int[] code, byte[] message);

  public static native int SetAlive0(byte[] message);

  public static native int VerifySignature0(byte[] text1, byte[] text2, byte[] message);

  public static native int SetConfig0(int type, byte[] message);

  public static native byte[] XmlComm0(byte[] request, int[] code, byte[] message);
}
