import com.zrt.qvsdk.QvSdkJni;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * QVSDK from Java: loads libQVSDK.so by the path given as the first argument (inside the
 * temporary installation that jni_test_launcher made) and calls its native methods. Exit status
 * 0 when every check held; each failed check is printed.
 */
public final class QvSdkJniTest {
  private static int failures = 0;

  private static void check(boolean condition, String what) {
    if (!condition) {
      failures++;
      System.err.println("check failed: " + what);
    }
  }

  private static byte[] bytes(String text) {
    return text.getBytes(StandardCharsets.ISO_8859_1);
  }

  private static String text(byte[] bytes) {
    int end = 0;
    while (end < bytes.length && bytes[end] != 0) end++;
    return new String(bytes, 0, end, StandardCharsets.ISO_8859_1);
  }

  private static final String ECHO_REQUEST =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>QvTestEcho</FUNNAM>"
          + "<DATTYP>2</DATTYP></INFO><QVTESTX><VALUE>ping</VALUE></QVTESTX></ZRTSDKPGK>";

  private static void loginAndXmlComm() {
    byte[] message = new byte[256];
    check(QvSdkJni.Logout0(message) == -4, "Logout0 before a login answers -4");
    check(text(message).startsWith("SDK0025"), "Logout0's message: " + text(message));

    message = new byte[256];
    int result = QvSdkJni.Login0(bytes("LGNTYP=2 ;LGNNAM=tester"), message);
    check(result == 0, "Login0 answers 0, not " + result + " " + text(message));
    check(text(message).isEmpty(), "a successful call leaves the message array alone");

    int[] code = {99};
    byte[] response = QvSdkJni.XmlComm0(bytes(ECHO_REQUEST), code, message);
    String xml = new String(response, StandardCharsets.ISO_8859_1);
    check(code[0] == 0, "XmlComm0 answers 0, not " + code[0] + " " + text(message));
    check(xml.contains("<ECHO>ping</ECHO>"), "XmlComm0's response: " + xml);
    check(xml.indexOf('\0') < 0, "the response array holds exactly the response");

    byte[] info = QvSdkJni.GetSysInfo0(bytes("SYSTYP=USRINF"), code, message);
    check(code[0] == 0, "GetSysInfo0 answers 0");
    check(new String(info, StandardCharsets.ISO_8859_1).contains("LGNNAM=tester"),
        "GetSysInfo0 returns the user");

    check(QvSdkJni.SetAlive0(message) == 0, "SetAlive0 answers 0");
    check(QvSdkJni.Logout0(message) == 0, "Logout0 answers 0");
    check(QvSdkJni.SetAlive0(message) == -4, "SetAlive0 after the logout answers -4");
  }

  private static void fixedResultOnFailure() {
    byte[] result = new byte[65536 + 10];
    Arrays.fill(result, (byte) 'x');
    int[] length = {77};
    byte[] message = new byte[256];
    int code = QvSdkJni.GetAccInfo0(bytes("branch"), bytes("account"), result, length, message);
    check(code != 0, "GetAccInfo0 without a login fails");
    check(length[0] == 0, "the length of a failed fixed-result call is 0");
    boolean zeroed = true;
    for (int i = 0; i < 65536; i++) zeroed &= result[i] == 0;
    check(zeroed, "the first 65,536 bytes of the result array are zeroed");
    check(result[65536] == 'x', "bytes past 65,536 stay");
    check(!text(message).isEmpty(), "the failure's message arrives");
  }

  private static void shortAndMissingArraysAreRefused() {
    byte[] shortMessage = new byte[10];
    check(QvSdkJni.SetAlive0(shortMessage) == -9, "a short message array is refused");
    check(QvSdkJni.SetAlive0(null) == -9, "a null message array is refused");

    byte[] message = new byte[256];
    int[] length = {5};
    int code = QvSdkJni.ListMode0(bytes("BUSCOD=N02031"), new byte[100], length, message);
    check(code == -9, "a short result array is refused");
    check(text(message).contains("result"), "the refusal names the parameter: " + text(message));
    check(length[0] == 5, "nothing is written after a refusal");

    int[] codes = {1};
    byte[] none = QvSdkJni.XmlComm0(null, codes, new byte[256]);
    check(codes[0] == -9 && none != null && none.length == 0, "a null request is refused");
    none = QvSdkJni.XmlComm0(bytes(ECHO_REQUEST), new int[0], new byte[256]);
    check(none != null && none.length == 0, "an empty code array is refused");
    check(QvSdkJni.Login0(null, message) == -9, "a null login text is refused");
  }

  public static void main(String[] args) {
    System.load(args[0]);
    loginAndXmlComm();
    fixedResultOnFailure();
    shortAndMissingArraysAreRefused();
    if (failures != 0) {
      System.err.println(failures + " check(s) failed");
      System.exit(1);
    }
    System.out.println("all checks passed");
  }
}
